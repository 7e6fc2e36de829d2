// Walking the body of one function to differentiate: every assignment to a
// double, every double declaration with an initialiser and every return of
// a double becomes a ZEL statement, and its place in the source an edit
// (plan.h) whose pieces are the statement's block and the C text around it
// (hoisted <math.h> calls, calls of other derivative functions,
// declarations of derivative objects). Control flow, conditions and integer
// code stay as written, after a check that nothing in them writes a double.
#pragma once

#include <clang-c/Index.h>

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

#include "cfront/plan.h"
#include "cfront/signature.h"

namespace cfront {

// What the walks of all functions of a file share.
struct FileState {
  const std::string& source;
  std::string derivPrefix = "d_";
  // Functions differentiated in this run: canonical declaration's hash ->
  // indexes into signatures (several when hashes meet).
  std::vector<Signature> signatures;
  std::unordered_multimap<unsigned, std::size_t> differentiated;
  std::vector<std::string>& statements;
  unsigned counter = 0;  // numbers the ad_ temporaries of the whole file
  // Passive functions and global variables the bodies use, for the
  // preamble: canonical cursors, each once.
  std::vector<CXCursor> passiveCallees;
  std::vector<CXCursor> globalsUsed;

  FileState(const std::string& text, std::vector<std::string>& out) : source(text), statements(out) {}
  const Signature* differentiatedSignature(CXCursor canonicalFunction) const;
  void notePassiveCallee(CXCursor canonicalFunction);
  void noteGlobal(CXCursor variable);

 private:
  std::unordered_multimap<unsigned, std::size_t> passiveSeen_, globalSeen_;
};

// Fills fn (header, body range, edits, names) for the function of sig.
void walkFunction(FileState& file, const Signature& sig, Function& fn);

}  // namespace cfront
