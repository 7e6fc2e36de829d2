// Where a pointer to double points, and its companion. An address is
// followed back to the variable at its root (a, p, &a[k], a + k, &*p, a
// cast from a pointer to double) with the offset in elements from there:
// rooted at an active array or pointer, its companion is the same element
// of the derivative object, d_a + (k) * ad_GRAD_MAX (ad_GRAD_MAX
// components per element, element after element). A value assigned to a
// local pointer says whether the pointer is active: the first one with a
// target in the order of the file, and every other must agree.
#include <string>

#include "cfront/c_ast/operator_text.h"
#include "cfront/chain_failure.h"
#include "cfront/c_text.h"
#include "cfront/walk/pointer_rules.h"
#include "cfront/walk/rules.h"

namespace cfront {
namespace {

// offset + by, offset - by
std::string shifted(const std::string& offset, const std::string& by, bool minus) {
  if (offset.empty()) return minus ? "-" + groupedText(by) : by;
  return groupedText(offset) + (minus ? " - " : " + ") + groupedText(by);
}

// The companion of base, offset elements on.
std::string companionAt(FunctionWalk& w, const ActiveVar& base, const std::string& offset) {
  std::string d = w.file.deriv(base.name);
  if (offset.empty()) return d;
  bool plain = isIdentifier(offset) || isNumber(offset);
  return d + " + " + (plain ? offset : "(" + offset + ")") + " * ad_GRAD_MAX";
}

// Whether a part the companion's code evaluates again calls a function or
// assigns: the second evaluation would do it twice.
const Node* sideEffect(const Node& e) {
  if (e.kind == Kind::Call || e.kind == Kind::CompoundAssign) return &e;
  if (e.kind == Kind::SizeOf) return nullptr;
  if (e.kind == Kind::Unary && (e.opText() == "++" || e.opText() == "--")) return &e;
  if (e.kind == Kind::Binary && isAssignment(e.opText())) return &e;
  for (const Node* k = e.first; k; k = k->next)
    if (const Node* found = sideEffect(*k)) return found;
  return nullptr;
}

// Where a pointer expression points: the variable at its root and the
// offset from it, or the node where the walk stopped (root null).
struct Target {
  const Node* root = nullptr;
  std::string offset;
  const Node* stop = nullptr;
};

// p | a | &a[k] | &*p | p + k | k + p | p - k | (double *) p  (a cast from
// a pointer to double or a double array); anything else stops the walk,
// and so does an operator a macro writes (the text of its parts is not in
// the file)
void follow(FunctionWalk& w, const Node& e, Target& t) {
  const Node* n = stripParens(&e);
  if (n->kind == Kind::Name) {
    t.root = n;
    return;
  }
  if (n->inMacro()) {
    t.root = nullptr;
    if (!t.stop) t.stop = n;
    return;
  }
  if (n->kind == Kind::Cast && n->childCount == 1 &&
      (n->first->type == TypeClass::PointerToDouble || n->first->type == TypeClass::DoubleArray))
    return follow(w, *n->first, t);
  if (n->kind == Kind::Unary && n->childCount == 1 && n->opText() == "&") {
    const Node* x = stripParens(n->first);
    if (x->kind == Kind::Index && x->childCount == 2) {
      bool left = x->first->addressable;
      follow(w, left ? *x->first : *x->last, t);
      t.offset = shifted(t.offset, offsetText(w, left ? *x->last : *x->first), false);
      return;
    }
    if (x->kind == Kind::Unary && x->childCount == 1 && x->opText() == "*") return follow(w, *x->first, t);
  }
  if (n->kind == Kind::Binary && n->childCount == 2 && (n->opText() == "+" || n->opText() == "-") &&
      n->first->addressable != n->last->addressable && (n->opText() == "+" || n->first->addressable)) {
    bool left = n->first->addressable;
    follow(w, left ? *n->first : *n->last, t);
    t.offset = shifted(t.offset, offsetText(w, left ? *n->last : *n->first), n->opText() == "-");
    return;
  }
  t.root = nullptr;
  if (!t.stop) t.stop = n;
}

// What a value assigned to a pointer points into.
enum class Points { Null, Active, Passive, Heap };

// Why the chain cannot tell where a pointer points, and what to write.
[[noreturn]] void refuseTarget(FunctionWalk& w, const Node& value, const Node& stop) {
  std::string what = "'" + textOf(w, value) + "'";
  if (stop.inMacro())
    refuse(stop.location(), "an address of doubles written by a macro is not supported (" + what + "): write it "
                            "without the macro, p = a + k or p = &a[k]");
  if (stop.kind == Kind::Call)
    refuse(stop.location(), "a pointer to double returned by a call (" + what + ") is not supported: the chain "
                            "cannot tell which array it points into; point it into an array of this function "
                            "(p = a + k) or pass the array itself");
  if (stop.kind == Kind::Cast)
    refuse(stop.location(), "a cast between unrelated pointer types is not supported (" + what + "): the chain "
                            "cannot tell which array of doubles it points into; declare the data as double");
  if (stop.kind == Kind::Conditional)
    refuse(stop.location(), "a pointer chosen by ?: is not supported (" + what + "): assign it in an if "
                            "statement, one array in each branch");
  refuse(value.location(), "the chain cannot tell where this pointer to double points (" + what + "): point it "
                           "into an array of this function, p = a + k or p = &a[k]");
}

// p = s->y, part[i].w: a double array or pointer member of an active
// struct (its derivative object, d_s->y, the companion), of passive data
// (a const struct's, a global's), or one the chain does not follow.
Points memberTarget(FunctionWalk& w, const Node& member, ActiveAddress& out) {
  MemberArray m;
  MemberRead read = memberArray(w, member, m);
  if (read == MemberRead::Passive) return Points::Passive;
  if (read != MemberRead::Active) refuseMemberRead(w, member);
  out.companion = m.deriv;
  out.constPointee = m.constPointee;
  return Points::Active;
}

// A value assigned to a pointer: a null pointer, a work array from the
// heap, an address into an active array or member (out) or into passive
// data (a global, a constant table, a passive pointer, a const struct).
Points classify(FunctionWalk& w, const Node& value, ActiveAddress& out) {
  const Node* v = stripParens(&value);
  if (v->kind == Kind::Member) return memberTarget(w, *v, out);
  while (v->kind == Kind::Cast && v->childCount == 1) v = stripParens(v->first);
  if (v->kind == Kind::IntegerLiteral) return Points::Null;
  if (allocation(value)) return Points::Heap;
  if (activeAddress(w, value, out)) return Points::Active;
  Target t;
  follow(w, value, t);
  if (!t.root) refuseTarget(w, value, *t.stop);
  const Decl* d = t.root->decl;
  bool pointer = t.root->type == TypeClass::PointerToDouble || t.root->type == TypeClass::DoubleArray;
  if (isGlobalVar(*t.root)) {
    w.file.noteGlobal(d);  // for the preamble
    return Points::Passive;
  }
  if (w.constantTables.count(d) || (pointer && d && d->kind == Decl::Kind::Parameter)) return Points::Passive;
  checkPointerAssigned(w, *t.root);
  refuseTarget(w, value, *t.root);
}

// The local pointer's target is now known: an active one makes it an
// active variable, a passive one drops its companion; the other kind at
// another assignment is refused.
void settle(FunctionWalk& w, LocalPointer& p, const Decl* decl, LocalPointer::Target target, std::size_t at) {
  if (p.target == target) return;
  if (p.target != LocalPointer::Target::None)
    refuse(at, "the pointer '" + p.name + "' points into active data at one assignment and into passive data at "
               "another: the chain cannot tell statically which; use one pointer for each");
  p.target = target;
  if (target == LocalPointer::Target::Passive) {
    w.constantTables.insert(decl);
    return;
  }
  ActiveVar v;
  v.name = p.name;
  v.kind = VarKind::Pointer;
  v.constPointee = p.constPointee;
  w.vars.add(decl, v, at);
}

}  // namespace

[[noreturn]] void refusePointerInReverse(std::size_t at) {
  refuseInReverse(at, "a pointer into an array (a local pointer, pointer arithmetic, a moved pointer, a work array "
                      "from malloc)", "index the array itself");
}

std::string groupedText(const std::string& text) { return standsAlone(text) ? text : "(" + text + ")"; }

// An offset of a pointer, as written; it is evaluated again for the
// companion.
std::string offsetText(FunctionWalk& w, const Node& offset) {
  scan(w, offset, false, "an offset of a pointer");
  if (const Node* effect = sideEffect(offset))
    refuse(effect->location(), "a call or an assignment in the offset of a pointer into an active array is not "
                               "supported: its companion would evaluate it again; assign the offset to a variable "
                               "first");
  return textOf(w, offset);
}

LocalPointer* localPointer(FunctionWalk& w, const Decl* decl) {
  auto it = w.pointers.find(decl);
  return it == w.pointers.end() ? nullptr : &it->second;
}

// The companion's value for the value assigned to the pointer target
// (its C text, "" for none) and whether it allocates.
std::string assignedCompanion(FunctionWalk& w, const Decl* target, const Node& value, bool& allocates) {
  LocalPointer* local = localPointer(w, target);
  const std::string& name = target->name;
  ActiveAddress a;
  Points points = classify(w, value, a);
  allocates = points == Points::Heap;
  if (points == Points::Null) return local && local->target != LocalPointer::Target::Active ? "" : "0";
  if (points == Points::Passive) {
    if (!local)
      refuse(value.location(), "the array parameter '" + name + "' cannot point into passive data: use a "
                               "pointer of its own");
    settle(w, *local, target, LocalPointer::Target::Passive, value.location());
    return "";
  }
  if (allocates && !local)
    refuse(value.location(), "a work array allocated into the array parameter '" + name + "' is not supported: "
                             "allocate it into a local pointer");
  if (!allocates && a.constPointee && !(local ? local->constPointee : w.vars.ofDecl(target)->constPointee))
    refuse(value.location(), "a const array assigned to the pointer '" + name + "' to non-const doubles");
  // settle may add an active variable, which moves the others.
  if (local) settle(w, *local, target, LocalPointer::Target::Active, value.location());
  return allocates ? companionAllocation(w, name, value, local->allocationBytes) : a.companion;
}

bool activeAddress(FunctionWalk& w, const Node& e, ActiveAddress& out) {
  Target t;
  follow(w, e, t);
  ActiveVar* v = t.root ? w.vars.of(*t.root) : nullptr;
  if (!v || v->kind == VarKind::Scalar) return false;
  if (w.file.reverse && t.root != stripParens(&e)) refusePointerInReverse(e.location());
  v->used = true;
  v->read = true;
  out.base = v;
  out.offset = t.offset;
  out.companion = companionAt(w, *v, t.offset);
  out.constPointee = v->constPointee;
  out.text = t.root == stripParens(&e) ? v->name : textOf(w, e);
  return true;
}

std::string shiftedIndex(const std::string& offset, const std::string& index) {
  return offset.empty() ? index : shifted(offset, index, false);
}

namespace {

// Whether evaluating e may change or read what the blocks of a run of
// declarations compute: a call, an assignment, ++ or --, or a read of an
// active variable.
bool actsOnBlocks(FunctionWalk& w, const Node& e) {
  if (sideEffect(e)) return true;
  if (e.kind == Kind::Name && w.vars.of(e)) return true;
  for (const Node* k = e.first; k; k = k->next)
    if (actsOnBlocks(w, *k)) return true;
  return false;
}

}  // namespace

// a, &a[k], a + k of a local array (which no block moves, unlike a
// pointer: *p++ moves p in its block), of a global or a constant table;
// malloc(bytes), calloc(count, size)
bool initialiserCanWait(FunctionWalk& w, const Node& init) {
  if (const Node* call = allocation(init)) {
    for (const Node* a = call->firstArgument(); a; a = a->next)
      if (actsOnBlocks(w, *a)) return false;
    return true;
  }
  const Node* n = stripParens(&init);
  while (n->kind == Kind::Cast && n->childCount == 1) n = stripParens(n->first);
  const Node* offset = nullptr;
  if (n->kind == Kind::Unary && n->childCount == 1 && n->opText() == "&" && stripParens(n->first)->kind == Kind::Index &&
      stripParens(n->first)->childCount == 2) {
    const Node* x = stripParens(n->first);
    bool left = x->first->addressable;
    n = stripParens(left ? x->first : x->last);
    offset = left ? x->last : x->first;
  } else if (n->kind == Kind::Binary && n->childCount == 2 && (n->opText() == "+" || n->opText() == "-") &&
             n->first->addressable != n->last->addressable) {
    bool left = n->first->addressable;
    offset = left ? n->last : n->first;
    n = stripParens(left ? n->first : n->last);
  }
  if (n->kind != Kind::Name || (offset && actsOnBlocks(w, *offset))) return false;
  const ActiveVar* v = w.vars.of(*n);
  if (v) return v->kind == VarKind::Array;
  return isGlobalVar(*n) || w.constantTables.count(n->decl);
}

void checkPointerAssigned(FunctionWalk& w, const Node& name) {
  LocalPointer* p = name.kind == Kind::Name ? localPointer(w, name.decl) : nullptr;
  if (p && p->target == LocalPointer::Target::None)
    refuse(name.location(), "the pointer '" + p->name + "' is read before it is assigned a target in the order of "
                            "the file: assign it first");
}

const Node* pointerRoot(FunctionWalk& w, const Node& e) {
  const Node* n = stripParens(&e);
  Target t;
  if (n->kind == Kind::Unary && n->childCount == 1 && n->opText() == "*") follow(w, *n->first, t);
  if (n->kind == Kind::Index && n->childCount == 2) follow(w, n->first->addressable ? *n->first : *n->last, t);
  return t.root;
}

}  // namespace cfront
