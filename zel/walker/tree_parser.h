// Runtime of the tree-walking rules.
//
// STreeParser checks input nodes (MATCH, MATCHRANGE, WILDCARD), links output
// trees (_mkroot, _mkchild), reports parse errors on standard error and runs
// trial matches: while guessing is set, a failing check jumps back to
// guess_return instead of reporting. Frames that such a jump crosses must
// hold no object with a destructor.
#pragma once

#include <csetjmp>

#include <zel/tree/ast.h>

class STreeParser {
 public:
  STreeParser() = default;

  virtual void mismatched_range(int lower, int upper, PCCTS_AST* found);
  virtual void missing_wildcard();
  virtual void mismatched_token(int expected, PCCTS_AST* found);
  virtual void no_viable_alt(const char* rule, PCCTS_AST* node);
  virtual void MATCH(PCCTS_AST* node, int type);
  virtual void MATCHRANGE(PCCTS_AST* node, int lower, int upper);
  virtual void WILDCARD(PCCTS_AST* node);
  [[noreturn]] virtual void panic(const char* message);

  void save_state(STreeParser* area);
  void restore_state(STreeParser* area);
  void _mkroot(PCCTS_AST** root, PCCTS_AST** first, PCCTS_AST** last, PCCTS_AST* node);
  void _mkchild(PCCTS_AST** root, PCCTS_AST** first, PCCTS_AST** last, PCCTS_AST* node);

  // Number of parse errors reported so far; a caller compares it before and
  // after a walk to learn whether the walk met a tree it could not match.
  int errorCount() const { return errors_; }

  int guessing = 0;
  jmp_buf guess_return;

 protected:
  // Fails the running trial; no return while guessing.
  [[noreturn]] void failGuess();
  // Writes one parse-error line and counts it.
  void report(const char* format, ...) __attribute__((format(printf, 2, 3)));

 private:
  int unused0_ = 0;
  int unused1_ = 0;
  int errors_ = 0;
};
