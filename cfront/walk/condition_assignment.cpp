// The rule for an assignment to a double variable inside the condition of
// an if or a switch, as numerical code writes it (if ((ax = fabs(x)) <
// 8.0)): the assignment becomes a statement of its own just before the
// if, and the condition reads the variable. Only assignments that C runs
// every time it evaluates the condition are taken out: not one behind &&,
// || or ?:, which the check of the condition refuses as before.
#include <string>
#include <unordered_set>
#include <vector>

#include <zel/tree/node_types.h>

#include "cfront/c_ast/operator_text.h"
#include "cfront/c_text.h"
#include "cfront/walk/rules.h"

namespace cfront {
namespace {

// What a condition holds: the assignments taken out, and the nodes on the
// way to them (which stay as written around them).
struct ConditionParts {
  std::vector<const Node*> assignments;  // in order of evaluation
  std::unordered_set<const Node*> onTheWay;
};

// v = e  v op= e  with v a double variable, written in the file itself
bool isVariableAssignment(FunctionWalk& w, const Node& e) {
  if ((e.kind != Kind::Binary && e.kind != Kind::CompoundAssign) || e.childCount != 2) return false;
  if (!isAssignment(e.opText()) || e.inMacro()) return false;
  const Node& target = *stripParens(e.first);
  if (target.kind != Kind::Name || target.type != TypeClass::Double || target.inMacro()) return false;
  const ActiveVar* v = w.vars.of(target);
  return v && v->kind == VarKind::Scalar;
}

// Collects the assignments C runs whenever it evaluates e; returns whether
// e holds one.
bool collect(FunctionWalk& w, const Node& e, ConditionParts& parts) {
  if (isVariableAssignment(w, e)) {
    parts.assignments.push_back(&e);
    return true;
  }
  const std::string_view op = e.opText();
  bool always = e.kind == Kind::Paren || e.kind == Kind::Implicit || e.kind == Kind::Cast ||
                (e.kind == Kind::Unary && (op == "!" || op == "-" || op == "+")) ||
                (e.kind == Kind::Binary && !isAssignment(op) && op != ",");
  if (!always) return false;
  // Of a && b and a || b only a is always evaluated.
  const bool leftOnly = op == "&&" || op == "||";
  bool found = false;
  for (const Node* k = e.first; k; k = k->next) {
    found = collect(w, *k, parts) || found;
    if (leftOnly) break;
  }
  if (found) parts.onTheWay.insert(&e);
  return found;
}

// Checks the parts of the condition that stay as written.
void scanAround(FunctionWalk& w, const Node& e, const ConditionParts& parts) {
  if (!parts.onTheWay.count(&e)) {
    scan(w, e, false, "a condition");
    return;
  }
  for (const Node* k = e.first; k; k = k->next) {
    bool assignment = false;
    for (const Node* a : parts.assignments) assignment = assignment || a == k;
    if (!assignment) scanAround(w, *k, parts);
  }
}

// The end of the if or switch c: past the ';' of its last statement when
// that is an expression.
std::size_t endOfStatement(FunctionWalk& w, const Node& c) {
  std::size_t end = c.range().end;
  if (end > 0 && (w.source[end - 1] == '}' || w.source[end - 1] == ';')) return end;
  std::size_t past = pastSemicolon(w.source, end);
  return past == std::string::npos ? end : past;
}

Edit insertion(std::size_t at, std::vector<Piece> pieces) {
  Edit edit;
  edit.begin = edit.end = at;
  edit.pieces = std::move(pieces);
  return edit;
}

// The closing brace of the if at its end. An if of an else if whose
// condition assigns too ends at the same place and closed just before:
// both braces go into its insertion.
void close(FunctionWalk& w, std::size_t at) {
  if (w.edits.size() > 0) {
    Edit& last = w.edits[w.edits.size() - 1];
    bool closing = last.begin == at && last.end == at && last.pieces.size() == 1 &&
                   last.pieces[0].kind == Piece::Kind::Text &&
                   last.pieces[0].text.find_first_not_of(" }") == std::string::npos;
    if (closing) {
      appendText(last.pieces, " }");
      return;
    }
  }
  std::vector<Piece> brace;
  appendText(brace, " }");
  w.edits.add(insertion(at, std::move(brace)));
}

}  // namespace

// if ((v = e) < c) s1 else s2   switch (v = e) s
//   --> { #(ASSGN_T #(VAL_T v) expr) if ((v) < c) s1 else s2 }
// The braces keep the if one statement (after an else, or as a loop's
// body); a label before it runs the assignment too, as the condition did.
bool takeOutConditionAssignments(FunctionWalk& w, const Node& c) {
  if ((c.kind != Kind::If && c.kind != Kind::Switch) || !c.first || c.inMacro()) return false;
  const Node& condition = *c.first;
  ConditionParts parts;
  if (!collect(w, condition, parts)) return false;

  std::vector<Piece> opening;
  appendText(opening, "{ ");
  {
    // The statement's work ends before the branches' statements begin.
    StatementWork s;
    for (const Node* a : parts.assignments) {
      std::string target = lvalue(w, s, *a->first);
      s.emit(w, s.trees.node(ASSGN_T, s.trees.val(target), assignedValue(w, s, target, a->opText(), *a->last)));
    }
    s.out.appendTo(opening);
  }
  appendText(opening, " ");
  w.edits.add(insertion(c.range().begin, std::move(opening)));
  for (const Node* a : parts.assignments) {
    Edit read;
    read.begin = a->range().begin;
    read.end = a->range().end;
    appendText(read.pieces, stripParens(a->first)->decl->name);
    w.edits.add(std::move(read));
  }
  scanAround(w, condition, parts);

  for (const Node* k = condition.next; k; k = k->next) statement(w, *k);
  close(w, endOfStatement(w, c));
  return true;
}

}  // namespace cfront
