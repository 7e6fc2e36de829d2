// Which elements of a local double (or array of doubles) are written for
// sure before anything can read them. A local's derivative object is
// declared zeroed, so that an element read before it is written has
// derivative 0; when the statements after the declaration write every
// element first, the zeroing is dead work (on small functions with local
// arrays, most of their time) and the declaration drops it. The same
// question about a function's pointer parameters tells a caller which
// elements of an array it passes the call writes first.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "cfront/c_ast/c_tree.h"

namespace cfront {

struct FunctionWalk;

// The elements of one variable written so far.
struct WrittenElements {
  const Decl* var = nullptr;
  std::vector<bool> written;  // one per element (one for a scalar)
  std::size_t count = 0;      // how many are true

  void mark(unsigned long long k);
  bool has(unsigned long long k) const { return k < written.size() && written[k]; }
  bool complete() const { return count == written.size(); }
  // How many elements from the first are written.
  std::size_t prefix() const;
};

// What a statement is to a tracked variable: whether it may read an
// element not yet written (or uses the variable in a way this analysis
// does not follow), and whether control may leave the function or jump
// from it, after which later writes are not for sure.
struct Followed {
  bool readsUnwritten = false;
  bool mayJump = false;
};

// Follows statement s for v, adding to v the elements it writes for sure.
Followed followStatement(FunctionWalk& w, const Node& s, WrittenElements& v);

// The locals of the sequences of statements being walked whose zeroing is
// still undecided, innermost last.
class PendingZeroing {
 public:
  struct Local {
    WrittenElements elements;
    std::string object;               // the name declared "[...] = {0};"
    // Where the declaration's text is: the edit that begins there (found
    // by its place, since edits before it may come later) and its piece.
    std::size_t at = 0, piece = 0;
    std::size_t depth = 0;            // the sequence it is declared in
  };

  void enterSequence() { ++depth_; }
  // Whether the function's outermost block is being walked.
  bool outermost() const { return depth_ == 0; }
  // The locals of the sequence that ends keep their zeroing.
  void leaveSequence();
  void add(Local local);
  // Follows s, a statement of the innermost sequence, for the locals
  // declared there; drops the zeroing of each that s completes.
  void beforeStatement(FunctionWalk& w, const Node& s);

 private:
  std::vector<Local> locals_;
  std::size_t depth_ = 0;
};

// How many leading elements each pointer parameter of a function has
// written for sure before anything can read them, from its body's
// statements in order; the elements tracked are at most LARGEST.
class ParameterWrites {
 public:
  static constexpr std::size_t LARGEST = 256;
  // The parameters to follow.
  void add(const Decl* parameter);
  void beforeStatement(FunctionWalk& w, const Node& s);
  // The result for each parameter, at the end of the body.
  void record(FunctionWalk& w);

 private:
  std::vector<WrittenElements> params_;
  std::vector<bool> stopped_;
};

}  // namespace cfront
