// The shape every tree-walking rule shares.
//
// A rule takes a cursor (the caller's current-node variable, moved past what
// the rule consumed) and a result slot. On entry it takes the current node
// and clears the slot and its builder; on exit the cursor receives the node
// after the matched tree and an empty slot receives the builder's root.
// A Rule has no destructor on purpose: a failing trial match may jump across
// the frame that holds it.
#pragma once

#include "node.h"
#include "tree_parser.h"

class Rule {
 public:
  Rule(STreeParser& parser, const char* name, PCCTS_AST** cursor, PCCTS_AST** result)
      : parser_(parser), name_(name), cursor_(cursor), result_(result), node(static_cast<ZEL*>(*cursor)) {
    *result_ = nullptr;
  }

  // The current node has the given type (and exists).
  bool at(int type) const { return node && node->type() == type; }

  void root(PCCTS_AST* n) { parser_._mkroot(&root_, &first_, &last_, n); }
  void child(PCCTS_AST* n) { parser_._mkchild(&root_, &first_, &last_, n); }
  void setResult(PCCTS_AST* n) { *result_ = n; }
  bool acting() const { return parser_.guessing == 0; }

  // No alternative applies: fails a running trial, otherwise reports and
  // leaves the cursor where it is.
  void noViableAlt() {
    if (parser_.guessing) longjmp(parser_.guess_return, 1);
    parser_.no_viable_alt(name_, node);
  }

  void finish() {
    *cursor_ = node;
    if (!*result_) *result_ = root_;
  }

  // Moves on past the matched tree.
  void next() { node = node->r(); }

 private:
  STreeParser& parser_;
  const char* name_;
  PCCTS_AST** cursor_;
  PCCTS_AST** result_;
  PCCTS_AST* root_ = nullptr;
  PCCTS_AST* first_ = nullptr;
  PCCTS_AST* last_ = nullptr;

 public:
  ZEL* node;  // the current node
};
