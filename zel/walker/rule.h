// The shape every tree-walking rule shares.
//
// A rule takes a cursor (the caller's current-node variable, moved past what
// the rule consumed) and a result slot. On entry it takes the current node
// and clears the slot; the rule's actions build its output and set the slot;
// on exit the cursor receives the node after the matched tree.
// A Rule has no destructor on purpose: a failing trial match may jump across
// the frame that holds it.
#pragma once

#include <zel/tree/node.h>
#include <zel/walker/tree_parser.h>

class Rule {
 public:
  Rule(STreeParser& parser, const char* name, PCCTS_AST** cursor, PCCTS_AST** result)
      : parser_(parser), name_(name), cursor_(cursor), result_(result), node(static_cast<ZEL*>(*cursor)) {
    *result_ = nullptr;
  }

  // The current node has the given type (and exists).
  bool at(int type) const { return node && node->type() == type; }

  void setResult(PCCTS_AST* n) { *result_ = n; }

  // No alternative applies: fails a running trial, otherwise reports and
  // leaves the cursor where it is.
  void noViableAlt() {
    if (parser_.guessing) longjmp(parser_.guess_return, 1);
    parser_.no_viable_alt(name_, node);
  }

  void finish() { *cursor_ = node; }

  // Moves on past the matched tree.
  void next() { node = node->r(); }

 private:
  STreeParser& parser_;
  const char* name_;
  PCCTS_AST** cursor_;
  PCCTS_AST** result_;

 public:
  ZEL* node;  // the current node
};
