// The check of the parts that stay C as written, and of the passive leaves
// of an active statement (inActive): nothing in them may write a double or
// move an active pointer, call a derivative function or hand an active
// value to an unknown function; in an active statement nothing may have a
// side effect, and nothing may read a floating-point value the chain does
// not follow (checkFollowedRead). The check notes, for the preamble, the
// passive functions and the globals it meets, and says whether the part
// reads an active value.
#include <algorithm>
#include <string>
#include <vector>

#include "cfront/c_ast/operator_text.h"
#include "cfront/chain_failure.h"
#include "cfront/c_text.h"
#include "cfront/walk/rules.h"

namespace cfront {
namespace {

struct Scan {
  FunctionWalk& w;
  bool inActive;
  const char* where;
  bool mentionsActive = false;
  bool macroArgument = false;  // the part is kept as a macro argument's text
};

void visit(const Node& c, Scan& st);

// x = e  x op= e  x++  x--  in a passive part
void checkWrite(const Node& op, const Node& target, Scan& st) {
  const std::vector<const Node*>& handled = st.w.movesInCondition;
  if (std::find(handled.begin(), handled.end(), &op) != handled.end()) return;
  if (st.inActive)
    refuse(op.location(), "an assignment, ++ or -- inside an assignment to a double is not supported: the "
                          "generator may evaluate a part more than once");
  const Node& t = *stripParens(&target);
  if (t.kind == Kind::Name) {
    ActiveVar* v = st.w.vars.of(t);
    if (v && v->kind != VarKind::Scalar)
      refuse(op.location(), "moving the active pointer '" + v->name + "' inside " + st.where +
                                " is not supported: move it in a statement of its own");
    if (isGlobalVar(t) && t.type == TypeClass::Double)
      refuse(op.location(), "writing the global variable '" + t.decl->name + "' is not supported");
  }
  if (t.type == TypeClass::Double && !writesPassive(st.w, t))
    refuse(op.location(), std::string("an assignment to a double inside ") + st.where + " is not supported");
  if (op.kind == Kind::Binary && op.childCount == 2) checkAddressKept(st.w, *op.last);
  checkStructWrite(st.w, op, t);
}

// An operator whose text is not in the file (a macro's): it may be an
// assignment, so it must not touch doubles or active pointers.
void checkMacroOperator(const Node& op, Scan& st) {
  // An operand converted to a value, or a literal, is not assigned: the
  // operator is not an assignment, ++ or --, and a macro argument's text
  // says the rest.
  const Node& target = *op.first;
  if (st.macroArgument && (target.kind == Kind::Implicit || target.kind == Kind::FloatingLiteral ||
                           target.kind == Kind::IntegerLiteral))
    return;
  for (const Node* x = op.first; x; x = x->next) {
    const Node& s = *stripParens(x);
    ActiveVar* v = s.kind == Kind::Name ? st.w.vars.of(s) : nullptr;
    if (x->type == TypeClass::Double || (v && v->kind != VarKind::Scalar) ||
        (st.inActive && scan(st.w, *x, false, st.where)))
      refuse(op.location(), "an operator on doubles written through a macro is not supported");
  }
}

// f(args) in a passive part
void checkCall(const Node& c, Scan& st) {
  const Decl* callee = c.decl;
  std::string name = callee ? callee->name : "";
  if (const Signature* sig = st.w.file.differentiatedSignature(callee))
    refuse(c.location(), "a call of the differentiated function '" + sig->name + "' inside " + st.where +
                             " is not supported: assign its value to a double variable first");
  LibraryCall known = libraryFunction(callee);
  // Their values have derivative 0 (or are the math table's), and they
  // have no side effect.
  bool math = mathFunction(callee) != nullptr || known == LibraryCall::FlagOrConstant;
  if (!math && callee) st.w.file.notePassiveCallee(callee);
  bool before = st.mentionsActive;
  st.mentionsActive = false;
  for (const Node* a = c.firstArgument(); a; a = a->next) visit(*a, st);
  bool argsActive = st.mentionsActive;
  st.mentionsActive = before || argsActive;
  if (math) return;
  // printf("%g", x); reads the active values, as a statement of its own.
  if (known == LibraryCall::Output && !st.inActive) return;
  if (argsActive) refuseActiveArgument(st.w.file, c);
  if (st.inActive)
    refuse(c.location(), "a call of '" + (name.empty() ? std::string("a function pointer") : name) +
                             "' inside an assignment to a double is not supported: the generator may evaluate a "
                             "part more than once; assign the call's value to a variable first");
}

// A name: an active variable is noted as read, a global or a passive
// function for the preamble.
void checkName(const Node& c, Scan& st) {
  if (ActiveVar* v = st.w.vars.of(c)) {
    v->read = true;
    st.mentionsActive = true;
  } else if (isGlobalVar(c)) {
    st.w.file.noteGlobal(c.decl);
  } else if (c.decl && c.decl->kind == Decl::Kind::Function) {
    if (!st.w.file.differentiatedSignature(c.decl)) st.w.file.notePassiveCallee(c.decl);
  }
}

// The name written at offset of the source: the macro whose expansion a
// node came from, when the node begins where the macro is used.
std::string macroAt(const std::string& source, std::size_t offset) {
  if (offset >= source.size()) return "";
  return source.substr(offset, identifierEnd(source, offset) - offset);
}

// Whether the file writes a statement expression where it stands.
bool writtenHere(FunctionWalk& w, const Node& c) {
  std::size_t at = c.location();
  return at < w.source.size() && w.source[at] == '(';
}

// p->k  s.y[i]  part[i].x: an active member is read; one the chain does
// not follow is refused in an active statement when it is floating-point;
// the indexes on the way are checked.
void checkMember(const Node& c, Scan& st) {
  std::vector<const Node*> operands;
  MemberRead read = memberRead(st.w, c, operands);
  if (read == MemberRead::Active) st.mentionsActive = true;
  if (read == MemberRead::Unfollowed && st.inActive && c.floating) refuseMemberRead(st.w, c);
  for (const Node* o : operands) visit(*o, st);
}

// Checks one node; whether to go into its children.
bool checkNode(const Node& c, Scan& st) {
  if (c.kind == Kind::Member || ((c.kind == Kind::Index || c.kind == Kind::Unary) && isMemberPath(c))) {
    checkMember(c, st);
    return false;
  }
  switch (c.kind) {
    case Kind::Name:
      checkName(c, st);
      if (st.inActive && c.floating && !st.w.vars.of(c)) checkFollowedRead(st.w, c);
      return false;
    case Kind::Index:
      if (st.inActive && c.floating) checkFollowedRead(st.w, c);
      return true;
    case Kind::SizeOf:  // nothing is evaluated
      return false;
    case Kind::Unary:
      if (st.inActive && c.floating && c.opText() == "*") checkFollowedRead(st.w, c);
      if (c.childCount == 1) {
        if (c.opText() == "!") notePointerTest(st.w, *c.first);
        if (c.opText() == "++" || c.opText() == "--") checkWrite(c, *c.first, st);
        if (!isOperator(c.opText())) checkMacroOperator(c, st);
      }
      return true;
    case Kind::Binary:
    case Kind::CompoundAssign:
      if (c.childCount == 2) {
        bool equality = c.opText() == "==" || c.opText() == "!=";
        if (equality || c.opText() == "&&" || c.opText() == "||") {
          notePointerTest(st.w, *c.first, equality ? c.last : nullptr);
          notePointerTest(st.w, *c.last, equality ? c.first : nullptr);
        }
        if (isAssignment(c.opText()) || c.kind == Kind::CompoundAssign) checkWrite(c, *c.first, st);
        if (!isOperator(c.opText())) checkMacroOperator(c, st);
      }
      return true;
    case Kind::Call:
      checkCall(c, st);
      return false;
    case Kind::StatementExpression:
      // assert(e), which glibc expands to ({ if (e) ; else __assert_fail(...); }):
      // from a macro (the file does not write its "({" there), outside an
      // active statement, it is checked as C.
      if (!st.inActive && !writtenHere(st.w, c)) return true;
      if (macroAt(st.w.source, c.location()) == "assert")
        refuse(c.location(), "assert inside an active statement is not supported: write it as a statement of its "
                             "own");
      refuse(c.location(), "statement expressions are not supported");
    default:
      return true;
  }
}

void visit(const Node& c, Scan& st) {
  if (!checkNode(c, st)) return;
  for (const Node* k = c.first; k; k = k->next) visit(*k, st);
}

}  // namespace

const Node* rootName(const Node& e) {
  const Node* n = stripParens(&e);
  while (n->kind == Kind::Index || (n->kind == Kind::Unary && n->opText() == "*")) {
    if (n->childCount != (n->kind == Kind::Index ? 2u : 1u)) return nullptr;
    n = stripParens(n->kind == Kind::Unary || n->first->addressable ? n->first : n->last);
  }
  return n->kind == Kind::Name ? n : nullptr;
}

bool writesPassive(FunctionWalk& w, const Node& e) {
  const Node* n = stripParens(&e);
  for (;;) {
    if (n->kind == Kind::Member && n->first) {
      n = stripParens(n->first);
    } else if (n->kind == Kind::Index && n->childCount == 2) {
      n = stripParens(n->first->addressable ? n->first : n->last);
    } else if (n->kind == Kind::Unary && n->opText() == "*" && n->first) {
      n = stripParens(n->first);
    } else {
      break;
    }
  }
  return n->kind == Kind::Name && w.passiveByAnalysis(n->decl);
}

// p = a;  T *p = (T *) a;  p = &a[i];  p = a + 1;  with a an active array
// (or a pointer to an active struct, an array of them, &s of one)
void checkAddressKept(FunctionWalk& w, const Node& value) {
  const Node* v = stripParens(&value);
  bool address = false;  // &x: not a copy of x's value
  for (;;) {
    if (v->kind == Kind::Cast && v->childCount == 1) {
      v = stripParens(v->first);
    } else if (v->kind == Kind::Unary && v->opText() == "&" && v->childCount == 1) {
      const Node* root = rootName(*v->first);
      if (!root) return;
      v = root;
      address = true;
    } else if (v->kind == Kind::Binary && v->childCount == 2 && (v->opText() == "+" || v->opText() == "-")) {
      v = stripParens(v->first->addressable ? v->first : v->last);
    } else {
      break;
    }
  }
  if (v->kind != Kind::Name) return;
  const ActiveVar* a = w.vars.of(*v);
  if (a && a->kind == VarKind::Struct && (a->indirect || address))
    refuse(value.location(), "keeping the address of the active struct '" + a->name + "' in another variable is not "
                             "supported: its derivative struct would not follow; write the accesses through '" +
                             a->name + "' itself");
  if (a && a->kind != VarKind::Scalar && a->kind != VarKind::Struct)
    refuse(value.location(), "keeping the address of the active array '" + a->name + "' is not supported: what "
                                                                                       "is read through the copy "
                                                                                       "would carry no derivative");
}

// x  a[i]  *p  of a floating type, read in an active statement: an active
// value, a global's or a static const table's, else refused (a local of a
// type the chain does not differentiate, or a path through a cast, a
// pointer to rows); a member path is struct_members.cpp's to judge
void checkFollowedRead(FunctionWalk& w, const Node& e) {
  std::vector<const Node*> operands;
  if (isMemberPath(e)) {
    if (memberRead(w, e, operands) == MemberRead::Unfollowed) refuseMemberRead(w, e);
    return;
  }
  const Node* root = rootName(e);
  if (!root) root = pointerRoot(w, e);
  if (root && (isGlobalVar(*root) || w.vars.of(*root) || w.constantTables.count(root->decl) ||
               w.passiveByAnalysis(root->decl)))
    return;
  std::string what = "'" + textOf(w, e) + "'";
  if (root == stripParens(&e))
    refuse(e.location(), "reading " + what + " in active code is not supported: the chain does not "
                                             "differentiate its type, only double, float and long double");
  refuse(e.location(), "reading " + what + " in active code is not supported: the chain follows only a double "
                                           "variable, an element of a double array or pointer parameter, and "
                                           "globals");
}

bool scan(FunctionWalk& w, const Node& e, bool inActive, const char* where) {
  notePointerTest(w, e);  // if (w)
  Scan st{w, inActive, where};
  visit(e, st);
  return st.mentionsActive;
}

bool scanMacroArgument(FunctionWalk& w, const Node& e, const char* where) {
  Scan st{w, true, where};
  st.macroArgument = true;
  visit(e, st);
  return st.mentionsActive;
}

}  // namespace cfront
