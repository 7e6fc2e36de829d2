// The rules for struct members. A member path (p->k, s.k, p->y[i],
// part[i].x, *p->x, p->q.k) whose root is an active struct (a parameter or
// a local, struct_activity.h) and whose members are all active is an
// active value: its ZEL name is the path as C writes it, and its
// derivative object the same path through the derivative struct (d_p->k,
// (&d_p->y[i * ad_GRAD_MAX]), d_part[i].x). A path through passive data (a
// const struct, a global, user data behind a parameter without a
// derivative such as a void *) is a passive part, and writing it is
// refused; any other floating-point read
// through a member is refused, since taking it as a constant would drop
// part of the derivative. Local structs with active members get their
// derivative struct beside them; an active struct passed to a
// differentiated function goes with its derivative struct.
#include <string>
#include <utility>
#include <vector>

#include <zel/object/attributes.h>

#include "cfront/chain_failure.h"
#include "cfront/c_text.h"
#include "cfront/struct_activity.h"
#include "cfront/walk/rules.h"

namespace cfront {
namespace {

// Where a member path leads, step by step from its root.
struct Access {
  MemberRead status = MemberRead::Active;
  ActiveVar* root = nullptr;
  std::string value, deriv;  // the C lvalue and its derivative object
  const Record* record = nullptr;  // the path names a struct (or a pointer to or array of them)
  bool indirect = false;
  bool derivPointer = false;  // deriv points to the derivative struct that value is
  TypeClass leaf = TypeClass::Other;  // else a double member, a double array or pointer member
  bool constPointee = false;          // of a const double * member
  std::string why;  // for Unfollowed: what the chain does not follow
  std::string userData;  // for Passive: the parameter without a derivative behind the path, if any
};

Access unfollowed(std::string why) {
  Access a;
  a.status = MemberRead::Unfollowed;
  a.why = std::move(why);
  return a;
}

std::string parenthesised(const std::string& text) {
  return isIdentifier(text) || isNumber(text) ? text : "(" + text + ")";
}

// (T *) data, data --> data: a parameter without a derivative object (a
// void * user-data pointer, an int), seen through casts; else null
const Node* castOfPassiveParameter(FunctionWalk& w, const Node& e) {
  const Node* n = stripParens(&e);
  while ((n->kind == Kind::Cast || n->kind == Kind::Implicit) && n->childCount == 1) n = stripParens(n->first);
  bool passive = n->kind == Kind::Name && n->decl && n->decl->kind == Decl::Kind::Parameter && !w.vars.of(*n);
  return passive ? n : nullptr;
}

Access userData(std::string parameter) {
  Access a;
  a.status = MemberRead::Passive;
  a.userData = std::move(parameter);
  return a;
}

// x --> the root of a path: an active struct, passive data, or neither
Access rootOf(FunctionWalk& w, const Node& n) {
  ActiveVar* v = w.vars.of(n);
  Access a;
  if (v && v->kind == VarKind::Struct) {
    a.root = v;
    a.value = v->name;
    a.deriv = w.file.deriv(v->name);
    a.record = v->record;
    a.indirect = v->indirect;
    a.derivPointer = v->derivPointer;
    return a;
  }
  if (!n.decl) return unfollowed("its root is no variable");
  auto user = w.userData.find(n.decl);
  if (user != w.userData.end()) return userData(user->second);
  if (isGlobalVar(n) || w.passiveStructs.count(n.decl) || w.passiveByAnalysis(n.decl)) {
    a.status = MemberRead::Passive;
    return a;
  }
  if (n.record && (n.record->isUnion || !hasActiveMembers(*n.record)))
    return unfollowed("the members of '" + n.decl->name + "' carry no derivatives (a union, or a struct whose "
                      "floating-point members are of types the chain does not differentiate); declare it const if it "
                      "is passive data");
  return unfollowed("the chain follows members only through a struct parameter or a local struct, not through '" +
                    n.decl->name + "'; write the access through the parameter itself (p->k, part[i].k), or make '" +
                    n.decl->name + "' point to const if what it reaches is passive data");
}

Access walkPath(FunctionWalk& w, const Node& e, std::vector<const Node*>& operands);

// base.m  base->m
Access member(FunctionWalk& w, const Node& n, std::vector<const Node*>& operands) {
  bool arrow = n.first->addressable;
  Access a = walkPath(w, *n.first, operands);
  if (a.status != MemberRead::Active) return a;
  const Record::Field* f = a.record && a.indirect == arrow ? a.record->field(n.member) : nullptr;
  if (!f || !isActiveMember(*f))
    return unfollowed(std::string("the member '") + n.member + "' carries no derivative (the chain follows double, "
                      "double array and double pointer members and structs of them, not unions, pointers to structs, "
                      "structs without a tag or arrays of more than one dimension); declare the struct const if it "
                      "is passive data");
  a.value += (arrow ? "->" : ".") + f->name;
  a.deriv += (arrow || a.derivPointer ? "->" : ".") + f->name;
  a.derivPointer = false;
  a.record = f->record;
  a.indirect = f->recordArray;
  a.leaf = f->record ? TypeClass::Other : f->type;
  a.constPointee = f->constPointee;
  return a;
}

// base[i]: a struct of an array of them, or an element of a double array member
Access element(FunctionWalk& w, const Node& n, std::vector<const Node*>& operands) {
  const Node& base = n.first->addressable ? *n.first : *n.last;
  const Node& index = n.first->addressable ? *n.last : *n.first;
  operands.push_back(&index);
  Access a = walkPath(w, base, operands);
  if (a.status != MemberRead::Active) return a;
  std::string i = textOf(w, index);
  if (i.empty())
    refuse(index.location(), "a part of this statement comes from a macro argument; write it without the macro");
  if (a.record && a.indirect) {
    a.value += "[" + i + "]";
    a.deriv += "[" + i + "]";
    a.indirect = false;
  } else if (a.leaf == TypeClass::DoubleArray || a.leaf == TypeClass::PointerToDouble) {
    a.value += "[" + i + "]";
    // &d_p->y[i * ad_GRAD_MAX], not d_p->y + i * ad_GRAD_MAX: with one
    // direction GCC 12's mod/ref summary (-fipa-modref) of a function that
    // reads *(&d_p->y + 8 * i) records the read at the member's own offset,
    // dropping the 8 * i added to its address, and the caller's dead-store
    // elimination drops its stores to the element (found with --inline,
    // tests/cchain/member_element.c). The offset inside the address is
    // recorded right.
    if (i != "0") a.deriv = "(&" + a.deriv + "[" + parenthesised(i) + " * ad_GRAD_MAX])";
    a.leaf = TypeClass::Double;
  } else {
    return unfollowed("pointer arithmetic on an active struct is not followed: index the struct itself");
  }
  return a;
}

// *base: the struct a pointer points to, or element 0 of a double pointer member
Access pointee(FunctionWalk& w, const Node& n, std::vector<const Node*>& operands) {
  Access a = walkPath(w, *n.first, operands);
  if (a.status != MemberRead::Active) return a;
  if (a.record && a.indirect) {
    a.value = "(*" + a.value + ")";
    a.deriv = "(*" + a.deriv + ")";
    a.indirect = false;
  } else if (a.leaf == TypeClass::DoubleArray || a.leaf == TypeClass::PointerToDouble) {
    a.value += "[0]";
    a.leaf = TypeClass::Double;
  } else {
    return unfollowed("pointer arithmetic on an active struct is not followed: index the struct itself");
  }
  return a;
}

// path: x | path.m | path->m | path[i] | *path; operands collects the
// indexes on the way and a root that is not a name (a call, a cast)
Access walkPath(FunctionWalk& w, const Node& e, std::vector<const Node*>& operands) {
  const Node& n = *stripParens(&e);
  bool pathKind = n.kind == Kind::Member || n.kind == Kind::Index || (n.kind == Kind::Unary && n.opText() == "*");
  if (n.kind == Kind::Name) return rootOf(w, n);
  if (n.kind == Kind::Member && n.childCount == 1) return member(w, n, operands);
  if (n.kind == Kind::Index && n.childCount == 2) return element(w, n, operands);
  if (n.kind == Kind::Unary && n.childCount == 1 && pathKind) return pointee(w, n, operands);
  // ((fcndata_t *) p)->y: user data behind a parameter without a derivative is passive data
  if (const Node* p = castOfPassiveParameter(w, n)) return userData(p->decl->name);
  if (pathKind) {
    for (const Node* k = n.first; k; k = k->next) operands.push_back(k);
  } else {
    operands.push_back(&n);
  }
  return unfollowed("the chain follows members only through a struct parameter or a local struct; assign the "
                    "struct to one, or read the member into a double variable where it comes from");
}

Access access(FunctionWalk& w, const Node& e) {
  std::vector<const Node*> operands;
  Access a = walkPath(w, e, operands);
  for (const Node* o : operands) scan(w, *o, true, "an index");
  return a;
}

// q, *p, part[i]: a struct named, or reached by a member path
bool isMemberPathOrName(const Node& e) {
  const Node& n = *stripParens(&e);
  if (n.kind == Kind::Name) return true;
  if (n.kind == Kind::Unary && n.opText() == "*" && n.childCount == 1) return isMemberPathOrName(*n.first);
  if (n.kind == Kind::Index && n.childCount == 2) return isMemberPathOrName(n.first->addressable ? *n.first : *n.last);
  return isMemberPath(n);
}

}  // namespace

bool isMemberPath(const Node& e) {
  for (const Node* n = stripParens(&e);; n = stripParens(n)) {
    if (n->kind == Kind::Member) return true;
    if (n->kind == Kind::Index && n->childCount == 2) n = n->first->addressable ? n->first : n->last;
    else if (n->kind == Kind::Unary && n->childCount == 1 && n->opText() == "*") n = n->first;
    else return false;
  }
}

MemberRead memberRead(FunctionWalk& w, const Node& e, std::vector<const Node*>& operands) {
  Access a = walkPath(w, e, operands);
  if (a.status == MemberRead::Active && a.root) a.root->read = true;
  return a.status;
}

void refuseMemberRead(FunctionWalk& w, const Node& e) {
  std::vector<const Node*> operands;
  Access a = walkPath(w, e, operands);
  refuse(e.location(), "reading '" + textOf(w, e) + "' in active code is not supported: " + a.why);
}

// p->k  s.k  p->y[i]  part[i].x  --> #(VAL_T p->k) ... | passive
std::string memberName(FunctionWalk& w, const Node& e, bool write) {
  Access a = access(w, e);
  std::string text = "'" + textOf(w, e) + "'";
  if (a.status == MemberRead::Passive) {
    if (write && !a.userData.empty())
      refuse(e.location(), "writing " + text + " is not supported: it is user data reached through the parameter '" +
                           a.userData + "', which has no derivative, so the derivative of the value written would "
                           "be lost; return the value through a double parameter instead");
    if (write) refuse(e.location(), "writing " + text + " is not supported: it is a member of passive data (a const "
                                                          "struct or a global)");
    return "";
  }
  if (a.status == MemberRead::Unfollowed)
    refuse(e.location(), (write ? "writing " : "reading ") + text + " in active code is not supported: " + a.why);
  if (a.leaf != TypeClass::Double) return "";
  if (write && a.root->derivPointer)
    refuse(e.location(), "writing " + text + ", a member of the struct parameter '" + a.root->name + "' passed by "
                         "value, is not supported: copy the struct into a local struct first");
  a.root->used = true;
  if (!write) a.root->read = true;
  checkAttributeText(a.value, e.location());
  checkAttributeLength(NAME_A, a.value, e.location());
  w.fn.names.emplace(a.value, ActiveRef{a.value, a.deriv});
  return a.value;
}

// q  *p  part[i]  p->q, a whole struct with active members --> its derivative struct, d_q (*d_s of a
// parameter passed by value)
std::string structDerivative(FunctionWalk& w, const Node& e, bool write) {
  std::vector<const Node*> operands;
  Access a = walkPath(w, e, operands);
  std::string text = "'" + textOf(w, e) + "'";
  if (a.status != MemberRead::Active || !a.record || a.indirect)
    refuse(e.location(), std::string(write ? "assigning " : "assigning from ") + text + " is not supported: a whole "
                         "struct with double members is assigned from an active struct parameter or local (q = *p, "
                         "part[i] = part[j]); assign its members one by one");
  if (write && a.derivPointer)
    refuse(e.location(), "writing " + text + ", the struct parameter '" + a.root->name + "' passed by value, is not "
                         "supported: copy the struct into a local struct first");
  for (const Node* o : operands) scan(w, *o, true, "an index");
  a.root->used = true;
  if (!write) a.root->read = true;
  return a.derivPointer ? "*" + a.deriv : a.deriv;
}

// An assignment in a part that stays C as written whose target is a whole
// active struct or an active double pointer member: the derivative struct
// or pointer would not follow it.
void checkStructWrite(FunctionWalk& w, const Node& op, const Node& target) {
  const Node& t = *stripParens(&target);
  if (t.record && !t.recordIndirect && isActiveStruct(t.record, false))
    refuse(op.location(), "assigning a whole struct with double members ('" + textOf(w, t) + "') is not "
                          "supported: assign its members one by one");
  if (t.type == TypeClass::PointerToDouble && isMemberPath(t) && access(w, t).status == MemberRead::Active)
    refuse(op.location(), "moving the active pointer member '" + textOf(w, t) + "' is not supported: its "
                          "derivative pointer would not follow; index the array it points to");
}

// struct P q;  struct P q[N];  static struct P s;  struct P q = *p;  (P with active members)
//   --> as written, then  struct d_P d_q = {{0}, ...};  struct d_P d_q[N] = {{{0}, ...}};
//       static struct d_P d_s;  struct d_P d_q = *d_p;
bool declaresActiveStruct(const Node& d) {
  return d.kind == Kind::Variable && d.record && (!d.recordIndirect || d.arraySize > 0) &&
         isActiveStruct(d.record, d.constant);
}

void structDeclaration(FunctionWalk& w, const Node& c, std::size_t end) {
  Edit edit;
  edit.begin = edit.end = end;
  for (const Node* d = c.first; d; d = d->next) {
    if (d->kind != Kind::Variable) continue;
    const std::string& name = d->decl->name;
    checkReserved(name, d->location());
    if (!declaresActiveStruct(*d)) {
      noteStructLocal(w, *d);
      if (d->init()) scan(w, *d->init(), false, "an initialiser");
      continue;
    }
    if (w.file.reverse)
      refuse(d->location(), "with --reverse, the local struct '" + name + "', whose double members are active, is "
                            "not supported yet");
    if (d->record->name.empty())
      refuse(d->location(), "a struct with double members needs a tag or a typedef name for its derivative struct ('" +
                                name + "')");
    // struct P q = *p;  --> struct d_P d_q = *d_p;
    std::string zero = derivativeStructZero(*d->record);
    std::string init = d->arraySize > 0 ? "{" + zero + "}" : zero;
    const Node* i = d->init();
    if (i && i->record == d->record && !i->recordIndirect && d->arraySize == 0 && isMemberPathOrName(*i))
      init = structDerivative(w, *i, false);
    else if (i && scan(w, *i, false, "an initialiser"))
      refuse(i->location(), "an initialiser of a struct with double members that reads active values is not "
                            "supported: assign its members one by one");
    ActiveVar v;
    v.name = name;
    v.kind = VarKind::Struct;
    v.record = d->record;
    v.indirect = d->arraySize > 0;
    w.file.noteDerivativeStruct(*d->record);
    std::string text = (d->storage == Storage::Static ? " static " : " ") +
                       derivativeStructName(w.file.derivPrefix, *d->record) + " " + w.file.deriv(name);
    if (v.indirect) text += "[" + std::to_string(d->arraySize) + "]";
    text += d->storage == Storage::Static ? ";" : " = " + init + ";";
    appendText(edit.pieces, text);
    w.vars.add(d->decl, v, d->location());
    w.run.variables.push_back(d->decl);
  }
  w.edits.add(std::move(edit));
}

// A local struct, pointer to one or array of them that carries no
// derivatives: what is read through it is passive data when it is const,
// nothing in it is floating-point, or it is a pointer to user data
// (my_data *d = (my_data *) data, data a parameter without a derivative:
// nothing active can reach it); otherwise (a pointer to a struct with
// active members, a union) it is not followed.
void noteStructLocal(FunctionWalk& w, const Node& d) {
  if (!d.record) return;
  bool pointer = d.recordIndirect && d.arraySize == 0;
  const Node* user = pointer && d.init() ? castOfPassiveParameter(w, *d.init()) : nullptr;
  if (user) w.userData.emplace(d.decl, user->decl->name);
  if (user || isPassiveData(d.record, pointer ? d.constPointee : d.constant)) w.passiveStructs.insert(d.decl);
}

// g(p->y), g(d->x) with g's parameter a double array --> p->y, d_p->y
MemberRead memberArray(FunctionWalk& w, const Node& e, MemberArray& out) {
  Access a = access(w, e);
  bool array = a.leaf == TypeClass::DoubleArray || a.leaf == TypeClass::PointerToDouble;
  if (a.status != MemberRead::Active) return a.status;
  if (!array) return MemberRead::Unfollowed;
  a.root->used = true;
  a.root->read = true;
  out.value = a.value;
  out.deriv = a.deriv;
  out.constPointee = a.root->derivPointer || a.constPointee;
  return MemberRead::Active;
}

std::string memberArrayArgument(FunctionWalk& w, const Node& arg, const Param& p, const Signature& callee) {
  MemberArray a;
  if (memberArray(w, arg, a) != MemberRead::Active)
    refuse(arg.location(), "an active array argument must be the name of a double array or pointer, or a double "
                           "array or pointer member of an active struct (parameter '" + p.name + "' of '" +
                           callee.name + "')");
  if (!p.constPointee && a.constPointee)
    refuse(arg.location(), "a const array passed to the non-const parameter '" + p.name + "' of '" + callee.name + "'");
  return a.value + ", " + a.deriv;
}

// g(p), g(&q), g(&part[i]), g(q), g(*p) with g's parameter an active struct
//   --> p, d_p | &q, &d_q | &part[i], &d_part[i] | q, &d_q | *p, &(*d_p)
std::string structArgument(FunctionWalk& w, const Node& arg, const Param& p, const Signature& callee) {
  const Node* n = stripParens(&arg);
  bool address = n->kind == Kind::Unary && n->childCount == 1 && n->opText() == "&";
  if (address) n = stripParens(n->first);
  std::vector<const Node*> operands;
  Access a = walkPath(w, *n, operands);
  bool value = a.status == MemberRead::Active && a.record == p.record && !a.indirect;
  bool fits = p.byValue ? value && !address : address ? value : a.status == MemberRead::Active &&
                                                                     a.record == p.record && a.indirect;
  if (!fits)
    refuse(arg.location(), "an active struct argument must be an active struct parameter or local of the same "
                           "type (p, q, part[i]), or its address (parameter '" + p.name + "' of '" + callee.name +
                           "')");
  if (a.derivPointer && !p.byValue)
    refuse(arg.location(), "a struct parameter passed by value cannot go to the pointer parameter '" + p.name +
                               "' of '" + callee.name + "': copy it into a local struct first");
  for (const Node* o : operands) scan(w, *o, true, "an index");
  a.root->used = true;
  a.root->read = true;
  Range r = arg.range();
  return oneLine(w.source, r.begin, r.end) + ", " + (a.indirect || a.derivPointer ? a.deriv : "&" + a.deriv);
}

}  // namespace cfront
