// The rules for expressions of an active statement, in one pass over the
// tree: a node of type double with an active value below it becomes an
// operator, a read of an active value becomes VAL_T, and every maximal part
// without active values becomes one passive leaf with its C text. A leaf's
// text is taken only when its parent turns out to be active, so the work
// stays linear in the size of the statement.
#include <cmath>
#include <cstdlib>
#include <string>

#include <zel/tree/node_types.h>

#include "cfront/c_ast/operator_text.h"
#include "cfront/chain_failure.h"
#include "cfront/c_text.h"
#include "cfront/walk/rules.h"

namespace cfront {
Value opaque(FunctionWalk& w, const Node& e) {
  if (scan(w, e, true, "an active statement"))
    refuse(e.location(), std::string("this expression is not supported with active values (") + e.kindName + ")");
  return passive(e);
}

namespace {

// A passive node over parts: its own source text, unless a part was a
// call hoisted (its text would call it again); then the text is put
// together from the parts'.
Value passiveOf(FunctionWalk& w, const Node& e, std::string_view op, const Value& a, const Value* b = nullptr) {
  if (a.cText.empty() && (!b || b->cText.empty())) return passive(e);
  Value v = passive(e);
  std::string o(op);
  v.cText = b ? "(" + cValue(w, a, "") + " " + o + " " + cValue(w, *b, "") + ")" : "(" + o + cValue(w, a, "") + ")";
  return v;
}

// x  a[i]  *p  p->k  part[i].x  --> #(VAL_T name) | passive
Value named(FunctionWalk& w, StatementWork& s, const Node& e) {
  std::string moved = movedPassivePointee(w, s, e);  // *t++ of a passive table
  if (!moved.empty()) {
    Value v = passive(e);
    v.cText = moved;
    return v;
  }
  std::string name = activeName(w, e, &s);
  if (name.empty()) {
    checkFollowedRead(w, e);
    return passive(e);
  }
  if (ActiveVar* v = w.vars.baseOf(e)) v->read = true;
  return activeVal(s, name, e);
}

// (e)  (T) e  and the conversions the source does not write
Value wrapped(FunctionWalk& w, StatementWork& s, const Node& e) {
  if (e.childCount != 1) return opaque(w, e);
  Value v = expression(w, s, *e.first);
  if (!v.active && !v.cText.empty()) {
    if (e.kind == Kind::Cast) {
      v.cText = std::string("((") + e.typeText + ") " + v.cText + ")";
      v.node = &e;
    }
    return v;
  }
  if (!v.active) return passive(e);
  // (float) x of a double x: the rounding would be lost in a block that
  // computes in double.
  if (e.kind == Kind::Cast && e.type == TypeClass::Double && wider(e.precision, precisionOf(v)) != e.precision)
    refuse(e.location(), std::string("a cast of an active value to the narrower type ") + cTypeName(e.precision) +
                             " is not supported: assign the value to a variable of that type");
  return v;
}

// ++a  --a  inside an expression, taken out first, as C increments a
// before the expression reads it:
//   --> #(ASSGN_T #(VAL_T a) #(ADD_T|SUB_T #(VAL_T a) #(CONST_T 1.0))) as a
//       statement of its own, and the expression reads #(VAL_T a)
// a++ reads the value before the increment, which no variable holds.
Value preIncrement(FunctionWalk& w, StatementWork& s, const Node& e) {
  bool prefix = e.range().begin < e.first->range().begin;
  if (!prefix)
    refuse(e.location(), "a++ and a-- on a double inside an expression are not supported: the expression reads "
                         "the value from before the step; write ++a or --a, or step it in a statement of its own");
  std::string target = lvalue(w, s, *e.first);
  int type = e.opText() == "++" ? ADD_T : SUB_T;
  s.emit(w, s.trees.node(ASSGN_T, s.trees.val(target),
                         s.trees.node(type, s.trees.val(target), s.trees.constant("1.0"))));
  return activeVal(s, target, e);
}

// -a --> #(MINUS_T a)   +a --> a   *p --> #(VAL_T p[0])
Value unary(FunctionWalk& w, StatementWork& s, const Node& e) {
  if (e.childCount != 1) return opaque(w, e);
  std::string_view op = e.opText();
  if (op == "*") return named(w, s, e);
  if (op == "++" || op == "--") return preIncrement(w, s, e);
  if (op != "-" && op != "+") return opaque(w, e);
  Value v = expression(w, s, *e.first);
  if (!v.active) return passiveOf(w, e, op, v);
  if (op == "+") return v;
  return activeNode(s.trees.node(MINUS_T, v.tree), e);
}

// a = e  a op= e  inside an expression, taken out in order of evaluation:
//   --> #(ASSGN_T #(VAL_T a) ...) as a statement of its own, and the
//       expression reads #(VAL_T a)
Value innerAssignment(FunctionWalk& w, StatementWork& s, const Node& e) {
  std::string_view op = e.opText();
  if (e.childCount != 2 || (op != "=" && !operatorNode(op.substr(0, 1)))) return opaque(w, e);
  std::string target = lvalue(w, s, *e.first);
  s.emit(w, s.trees.node(ASSGN_T, s.trees.val(target), assignedValue(w, s, target, op, *e.last)));
  return activeVal(s, target, e);
}

// a + b --> #(ADD_T a b)   a - b --> #(SUB_T a b)
// a * b --> #(MUL_T a b)   a / b --> #(DIV_T a b)
Value binary(FunctionWalk& w, StatementWork& s, const Node& e) {
  if (e.childCount != 2) return opaque(w, e);
  std::string_view op = e.opText();
  if (isAssignment(op)) return innerAssignment(w, s, e);
  int type = operatorNode(op);
  if (!type) return opaque(w, e);
  Value l = expression(w, s, *e.first);
  Value r = expression(w, s, *e.last);
  if (!l.active && !r.active) return passiveOf(w, e, op, l, &r);
  if (type == DIV_T) checkDivisor(w, *e.last);
  ZEL* left = treeOf(w, s, l, LeafUse::Operand);
  return activeNode(s.trees.node(type, left, treeOf(w, s, r, LeafUse::Operand)), e);
}

// Whether a branch of c ? a : b carries an active value; a branch of a
// ?: that a macro writes is a macro argument.
bool activeBranch(FunctionWalk& w, const Node& branch, bool inOrder) {
  if (branch.type != TypeClass::Double) return false;
  return inOrder ? scan(w, branch, false, "a branch of ?:")
                 : scanMacroArgument(w, branch, "an argument of a macro such as MAX");
}

// Whether the parts of c ? a : b stand in the file in this order, each with
// its own text. Not so when a macro writes the ?: (MAX(x, y)): a part with
// a token of the macro's body spans the macro's whole use.
bool writtenInOrder(const Node& c, const Node& a, const Node& b) {
  Range rc = c.range(), ra = a.range(), rb = b.range();
  return rc.begin < rc.end && rc.end <= ra.begin && ra.end <= rb.begin;
}

// The temporary ad_tN, of the type of the ?: e, that takes the value of
// the branch taken.
std::string branchTemporary(FunctionWalk& w, StatementWork& s, const Node& e) {
  std::string t = w.file.fresh("t");
  w.fn.names[t] = ActiveRef{t, w.file.deriv(t), e.precision};
  s.out.decls += std::string(cTypeName(e.precision)) + " " + t + "; " + w.file.temporaryDeriv(t, e.precision);
  return t;
}

// A branch of a choice macro's use: an active one must be a double
// variable, known by what it names; a passive one is its argument's text.
ZEL* choiceBranch(FunctionWalk& w, StatementWork& s, const Node& branch, const std::string& argument) {
  if (scanMacroArgument(w, branch, "an argument of a macro such as MAX")) {
    const Node* n = stripParens(&branch);
    ActiveVar* v = n->kind == Kind::Name ? w.vars.of(*n) : nullptr;
    if (!v || v->kind != VarKind::Scalar)
      refuse(branch.location(), "an active argument of a macro such as MAX must be a double variable: assign '" +
                                    argument + "' to one first");
    return s.trees.val(w.vars.valueName(*v));
  }
  bool literal = isNumber(argument);
  return textLeaf(s, literal || standsAlone(argument) ? argument : "(" + argument + ")", literal, branch.location());
}

// MAX(x, y)  with  #define MAX(a, b) ((a) > (b) ? (a) : (b))  (c_text.h's choice macros)
//   --> ad_tN: if ((x) > (y)) { #(ASSGN_T #(VAL_T ad_tN) x) } else { #(ASSGN_T #(VAL_T ad_tN) y) }
// The macro's body is the whole ?:, so its use in the file is the ?:; the
// condition and the branches are written from the use's arguments.
Value choice(FunctionWalk& w, StatementWork& s, const Node& e) {
  Range r = e.range();
  std::string use = r.begin < r.end && r.end <= w.source.size() ? w.source.substr(r.begin, r.end - r.begin) : "";
  ChoiceMacro m;
  std::vector<std::string> args;
  if (use.empty() || !w.file.unit || !readChoiceMacro(w.file.unit->macroTokens(use.substr(0, identifierEnd(use, 0))), m) ||
      !macroArguments(use, args) || args.size() != 2)
    refuse(e.location(), "?: with active operands written by a macro is not supported: write an if statement");
  const Node& a = *e.first->next;
  const Node& b = *e.last;
  std::string t = branchTemporary(w, s, e);
  s.out.text("if ((" + args[m.compared[0]] + ") " + m.op + " (" + args[m.compared[1]] + ")) {");
  s.emit(w, s.trees.node(ASSGN_T, s.trees.val(t), choiceBranch(w, s, a, args[m.chosen[0]])));
  s.out.text("} else {");
  s.emit(w, s.trees.node(ASSGN_T, s.trees.val(t), choiceBranch(w, s, b, args[m.chosen[1]])));
  s.out.text("}");
  return activeVal(s, t, e);
}

// c ? a : b  --> passive, when no branch is active
//            --> ad_tN, with the branch taken computed into it:
//                if (c) { #(ASSGN_T #(VAL_T ad_tN) a) } else { #(ASSGN_T #(VAL_T ad_tN) b) }
Value conditional(FunctionWalk& w, StatementWork& s, const Node& e) {
  if (e.childCount != 3) return opaque(w, e);
  const Node& c = *e.first;
  const Node& a = *c.next;
  const Node& b = *e.last;
  bool inOrder = writtenInOrder(c, a, b);
  if (!activeBranch(w, a, inOrder) && !activeBranch(w, b, inOrder)) {
    // The condition only picks a branch; the branches carry values.
    for (const Node* k = e.first; k; k = k->next) scan(w, *k, true, "an active statement");
    return passive(e);
  }
  if (!inOrder) return choice(w, s, e);
  scan(w, c, false, "a condition");  // it runs once, as in the source
  std::string t = branchTemporary(w, s, e);
  s.out.text("if (" + textOf(w, c) + ") {");
  s.emit(w, s.trees.node(ASSGN_T, s.trees.val(t), treeOf(w, s, expression(w, s, a))));
  s.out.text("} else {");
  s.emit(w, s.trees.node(ASSGN_T, s.trees.val(t), treeOf(w, s, expression(w, s, b))));
  s.out.text("}");
  return activeVal(s, t, e);
}

}  // namespace

// expr: a part of another type (passive, or a hoisted call) | x | a[i] |
//       p->k | (e) | -e | a op b | f(args) | c ? a : b | literal | passive
Value expression(FunctionWalk& w, StatementWork& s, const Node& e) {
  if (e.type != TypeClass::Double) {
    const Node* inner = stripParens(&e);
    if (inner->kind == Kind::Call && isPlainCall(w, *inner)) return hoistCall(w, s, *inner);
    scan(w, e, true, "an active statement");
    return passive(e);
  }
  switch (e.kind) {
    case Kind::Name:
      if (isGlobalVar(e)) w.file.noteGlobal(e.decl);
      return named(w, s, e);
    case Kind::Index:
      return named(w, s, e);
    case Kind::Paren:
    case Kind::Implicit:
    case Kind::Cast:
      return wrapped(w, s, e);
    case Kind::Unary:
      return unary(w, s, e);
    case Kind::Binary:
      return binary(w, s, e);
    case Kind::CompoundAssign:
      return innerAssignment(w, s, e);
    case Kind::Call:
      return call(w, s, e);
    case Kind::Conditional:
      return conditional(w, s, e);
    case Kind::Member:
      return named(w, s, e);
    case Kind::IntegerLiteral:
    case Kind::FloatingLiteral:
      return passive(e);
    default:
      return opaque(w, e);
  }
}

ZEL* treeOf(FunctionWalk& w, StatementWork& s, const Value& v, LeafUse use) {
  if (v.active) return v.tree;
  if (!v.cText.empty()) return s.trees.var(enteringDouble(*v.node, v.cText));
  return leaf(w, s, *v.node, use);
}

Value passive(const Node& e) {
  Value v;
  v.node = &e;
  return v;
}

Precision precisionOf(const Value& v) {
  return v.node && v.node->type == TypeClass::Double ? v.node->precision : Precision::Double;
}

Value activeVal(StatementWork& s, const std::string& name, const Node& e) {
  Value v;
  v.active = true;
  v.tree = s.trees.val(name);
  v.activeName = name;
  v.node = &e;
  return v;
}

Value activeNode(ZEL* tree, const Node& e) {
  Value v;
  v.active = true;
  v.tree = tree;
  v.node = &e;
  return v;
}

namespace {

// a[i], i[a]: the element of an active array, its index as written
std::string elementRead(FunctionWalk& w, const Node& e, StatementWork* s) {
  if (e.childCount != 2) return "";
  const Node& base = e.first->addressable ? *e.first : *e.last;
  const Node& index = e.first->addressable ? *e.last : *e.first;
  const Node* b = stripParens(&base);
  const Node* indexCall = stripParens(&index);
  bool callIndex = s && indexCall->kind == Kind::Call && isPlainCall(w, *indexCall);
  if (!callIndex) scan(w, index, true, "an index");
  if (b->kind != Kind::Name) {
    ActiveAddress address;
    if (!callIndex && activeAddress(w, *b, address))  // (p + k)[i]
      return w.vars.elementName(*address.base, shiftedIndex(address.offset, textOf(w, index)), index.location());
    if (callIndex) scan(w, index, true, "an index");
    if (scan(w, *b, true, "an array"))
      refuse(e.location(), "pointer arithmetic on an active array is not supported: index the array itself");
    return "";
  }
  ActiveVar* v = w.vars.of(*b);
  if (!v) {
    checkPointerAssigned(w, *b);
    if (callIndex) scan(w, index, true, "an index");
    scan(w, *b, true, "an array");  // notes a global array for the preamble
    return "";
  }
  std::string indexText = callIndex ? hoistCall(w, *s, *indexCall).cText : textOf(w, index);
  return w.vars.elementName(*v, indexText, index.location());
}

// *p: the first element of an active array; *(p + k), *p++: the element
// it points to
std::string pointeeRead(FunctionWalk& w, const Node& e, StatementWork& s) {
  if (e.childCount != 1 || e.opText() != "*") return "";
  const Node* b = stripParens(e.first);
  if (b->kind != Kind::Name) {
    if (b->kind == Kind::Unary && (b->opText() == "++" || b->opText() == "--")) {
      std::string moved = movedPointee(w, s, e);
      if (!moved.empty()) return moved;
    }
    ActiveAddress address;
    if (activeAddress(w, *b, address))
      return w.vars.elementName(*address.base, address.offset.empty() ? "0" : address.offset, e.location());
    if (scan(w, *b, true, "a pointer"))
      refuse(e.location(), "pointer arithmetic on an active array is not supported: index the array itself");
    return "";
  }
  ActiveVar* v = w.vars.of(*b);
  if (!v) {
    checkPointerAssigned(w, *b);
    return "";
  }
  return w.vars.elementName(*v, "0", e.location());
}

}  // namespace

// x | a[i] | *p | a member path --> "x" | "a[i]" | "p[0]" | "p->y[i]"; anything else --> ""
std::string activeName(FunctionWalk& w, const Node& e, StatementWork* s) {
  const Node& n = *stripParens(&e);
  if (isMemberPath(n)) return memberName(w, n, false);
  switch (n.kind) {
    case Kind::Name: {
      ActiveVar* v = w.vars.of(n);
      if (!v || v->kind != VarKind::Scalar) return "";
      return w.vars.valueName(*v);
    }
    case Kind::Index:
      return elementRead(w, n, s);
    case Kind::Unary:
      return pointeeRead(w, n, *s);
    default:
      return "";
  }
}

// lhs of lhs = e: an active scalar, element or member; globals (and
// their elements) and passive data refused
std::string lvalue(FunctionWalk& w, StatementWork& s, const Node& lhs) {
  const Node& n = *stripParens(&lhs);
  if (isMemberPath(n)) {
    std::string name = memberName(w, n, true);
    if (name.empty())
      refuse(n.location(), "this assignment to a double is not supported: its target is not a double member");
    return name;
  }
  const Node* root = rootName(n);
  if (root == &n && isGlobalVar(n))
    refuse(n.location(), "writing the global variable '" + n.decl->name + "' is not supported");
  if (root && isGlobalVar(*root))
    refuse(n.location(), "writing an element of the global array '" + root->decl->name +
                             "' is not supported: global variables are passive");
  std::string name = activeName(w, n, &s);
  if (name.empty())
    refuse(n.location(), "this assignment to a double is not supported: its target is not a double variable or an "
                         "element of a double array");
  if (n.kind == Kind::Name)
    if (ActiveVar* v = w.vars.of(n)) v->written = true;
  return name;
}

// e / 0.0 (or a divisor as small as 1e-310) with e active: the partial
// 1 / 0.0 is no finite number, which the generator cannot write as a C
// constant. A literal that a macro writes (x / M_SQRT2) has the macro's
// name for its text, and its value is not known here: it is let through.
void checkDivisor(FunctionWalk& w, const Node& divisor) {
  const Node& d = *stripParens(&divisor);
  if (d.kind != Kind::IntegerLiteral && d.kind != Kind::FloatingLiteral) return;
  const std::string text = textOf(w, d);
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  if (text.empty() || end == text.c_str() || std::isfinite(1.0 / value)) return;
  refuse(divisor.location(), "a division of an active value by the constant " + text +
                                 " is not supported: the derivative, 1 / " + text + ", is not a finite number");
}

// the right side of lhs = e  lhs op= e  --> e | #(op #(VAL_T lhs) e)
ZEL* assignedValue(FunctionWalk& w, StatementWork& s, const std::string& target, std::string_view op,
                   const Node& rhs) {
  ZEL* r = treeOf(w, s, expression(w, s, rhs), op == "=" ? LeafUse::Value : LeafUse::Operand);
  if (op == "/=") checkDivisor(w, rhs);
  return op == "=" ? r : s.trees.node(operatorNode(op.substr(0, 1)), s.trees.val(target), r);
}

int operatorNode(std::string_view op) {
  if (op == "+") return ADD_T;
  if (op == "-") return SUB_T;
  if (op == "*") return MUL_T;
  if (op == "/") return DIV_T;
  return 0;
}

}  // namespace cfront
