// The rules for pointers into arrays. A pointer to double that points into
// an active array (a parameter, a local array, a heap work array) has a
// companion, a pointer to the same element of the derivative object. That
// object holds ad_GRAD_MAX components per element, element after element,
// so p = &a[k] goes with d_p = d_a + (k) * ad_GRAD_MAX, and every
// assignment and move of p moves d_p in step: reads through p are then
// reads of an active array. A local pointer into passive data (a global,
// a static const table) stays passive; which of the two it is, the first
// assignment of a target in the order of the file says, and every other
// must agree. Work arrays from malloc and calloc get companions allocated
// with calloc, zero, and freed where the source frees them.
#include <string>
#include <utility>

#include "cfront/c_ast/operator_text.h"
#include "cfront/chain_failure.h"
#include "cfront/c_text.h"
#include "cfront/walk/rules.h"

namespace cfront {
namespace {

[[noreturn]] void refuseInReverse(std::size_t at) {
  refuse(at, "with --reverse, pointers into arrays (a local pointer, pointer arithmetic, a moved pointer, a "
             "work array from malloc) are not supported yet: index the array itself");
}

std::string grouped(const std::string& text) { return standsAlone(text) ? text : "(" + text + ")"; }

// offset + by, offset - by
std::string shifted(const std::string& offset, const std::string& by, bool minus) {
  if (offset.empty()) return minus ? "-" + grouped(by) : by;
  return grouped(offset) + (minus ? " - " : " + ") + grouped(by);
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

// Where a pointer expression points: the variable at its root and the
// offset from it, or the node where the walk stopped (root null).
struct Target {
  const Node* root = nullptr;
  std::string offset;
  const Node* stop = nullptr;
};

// p | a | &a[k] | &*p | p + k | k + p | p - k | (double *) p  (a cast from
// a pointer to double or a double array); anything else stops the walk
void follow(FunctionWalk& w, const Node& e, Target& t) {
  const Node* n = stripParens(&e);
  if (n->kind == Kind::Name) {
    t.root = n;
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

// malloc(bytes), calloc(count, size), (double *) malloc(...): the call,
// else null.
const Node* allocation(const Node& value) {
  const Node* v = stripParens(&value);
  while (v->kind == Kind::Cast && v->childCount == 1) v = stripParens(v->first);
  if (v->kind != Kind::Call || !v->decl || v->decl->definedInMainFile) return nullptr;
  const std::string& name = v->decl->name;
  if (name == "realloc")
    refuse(v->location(), "realloc of a work array of doubles is not supported: malloc a new one, copy the "
                          "elements and free the old one");
  bool known = (name == "malloc" && v->arguments == 1) || (name == "calloc" && v->arguments == 2);
  return known ? v : nullptr;
}

// Why the chain cannot tell where a pointer points, and what to write.
[[noreturn]] void refuseTarget(FunctionWalk& w, const Node& value, const Node& stop) {
  std::string what = "'" + textOf(w, value) + "'";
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

// A value assigned to a pointer: a null pointer, a work array from the
// heap, an address into an active array (out) or into passive data (a
// global, a constant table, a passive pointer).
Points classify(FunctionWalk& w, const Node& value, ActiveAddress& out) {
  const Node* v = stripParens(&value);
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

// The companion's allocation beside the source's, zero, of the same count
// times ad_GRAD_MAX, and the piece saying what its failure does (written
// by finishPointers):
//   malloc(bytes)         --> w ? calloc(ad_GRAD_MAX, bytes) : 0
//   calloc(count, size)   --> w ? calloc(count, (size) * ad_GRAD_MAX) : 0
std::string companionAllocation(FunctionWalk& w, const std::string& name, const Node& value) {
  const Node& call = *allocation(value);
  std::string args[2];
  unsigned i = 0;
  for (const Node* a = call.firstArgument(); a && i < 2; a = a->next) args[i++] = offsetText(w, *a);
  std::string alloc = call.arguments == 1 ? "calloc(ad_GRAD_MAX, " + args[0] + ")"
                                          : "calloc(" + args[0] + ", " + grouped(args[1]) + " * ad_GRAD_MAX)";
  return name + " ? " + alloc + " : 0";
}

Piece textPiece(const std::string& text) {
  Piece p;
  p.text = text;
  return p;
}

LocalPointer* localPointer(FunctionWalk& w, const Decl* decl) {
  auto it = w.pointers.find(decl);
  return it == w.pointers.end() ? nullptr : &it->second;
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
  v.edit = p.edit;
  v.piece = p.piece;
  w.vars.add(decl, v, at);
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
  if (!allocates && a.base->constPointee && !(local ? local->constPointee : w.vars.ofDecl(target)->constPointee))
    refuse(value.location(), "a const array assigned to the pointer '" + name + "' to non-const doubles");
  // settle may add an active variable, which moves the others (a.base).
  if (local) settle(w, *local, target, LocalPointer::Target::Active, value.location());
  return allocates ? companionAllocation(w, name, value) : a.companion;
}

// A move of a pointer variable to double: p = e, p += k, p -= k, p++,
// ++p, p--, --p. Whether e is one; update is what moves the companion
// ("" when p is passive), allocates whether that allocates one.
bool pointerMove(FunctionWalk& w, const Node& e, std::string& update, bool& allocates) {
  allocates = false;
  const Node* target = nullptr;
  std::string_view op = e.opText();
  bool step = e.kind == Kind::Unary && e.childCount == 1 && (op == "++" || op == "--");
  bool assign = (e.kind == Kind::Binary || e.kind == Kind::CompoundAssign) && e.childCount == 2 &&
                (op == "=" || op == "+=" || op == "-=");
  if (!step && !assign) return false;
  target = stripParens(e.first);
  if (target->kind != Kind::Name || target->type != TypeClass::PointerToDouble) return false;
  LocalPointer* local = localPointer(w, target->decl);
  ActiveVar* v = w.vars.of(*target);
  if (!local && !(v && v->kind == VarKind::Pointer)) return false;
  if (w.file.reverse) refuseInReverse(e.location());
  std::string d = w.file.deriv(target->decl->name);
  if (op == "=") {
    std::string value = assignedCompanion(w, target->decl, *e.last, allocates);
    update = value.empty() ? "" : d + " = " + value + ";";
    return true;
  }
  std::string by = step ? "" : offsetText(w, *e.last);
  if (!v) return true;  // passive, or pointing nowhere yet
  bool up = op == "++" || op == "+=";
  update = d + (up ? " += " : " -= ") + (step ? "" : grouped(by) + " * ") + "ad_GRAD_MAX;";
  return true;
}

// The end of a statement whose last expression is e: just past its ';'.
std::size_t pastStatement(FunctionWalk& w, const Node& e) {
  Range r = e.range();
  if (r.end > 0 && r.end <= w.source.size() && w.source[r.end - 1] == ';') return r.end;
  std::size_t end = pastSemicolon(w.source, r.end);
  if (end == std::string::npos)
    refuse(e.location(), "the end of this statement comes from a macro argument; write the statement without the "
                         "macro");
  return end;
}

// free(w) of an active local pointer: the free of its companion.
std::string freedCompanion(FunctionWalk& w, const Node& call) {
  if (!call.decl || call.decl->definedInMainFile || call.decl->name != "free" || call.arguments != 1) return "";
  const Node* arg = stripParens(call.firstArgument());
  ActiveVar* v = arg->kind == Kind::Name ? w.vars.of(*arg) : nullptr;
  if (!v || v->kind != VarKind::Pointer) return "";
  if (v->param)
    refuse(call.location(), "freeing the array parameter '" + v->name + "' is not supported: free it where it "
                            "is allocated");
  if (w.file.reverse) refuseInReverse(call.location());
  v->used = true;
  return "free(" + w.file.deriv(v->name) + ");";
}

// Inserts text at offset; the index of the insertion.
std::size_t insert(FunctionWalk& w, std::size_t at, std::vector<Piece> pieces) {
  Edit edit;
  edit.begin = edit.end = at;
  edit.pieces = std::move(pieces);
  return w.edits.add(std::move(edit));
}

// Inserts a move's update of the companion of pointer (its first piece)
// and the text after it; a local pointer keeps the place, where the
// update is dropped if nothing reads the companion.
std::size_t insertUpdate(FunctionWalk& w, std::size_t at, const Decl* pointer, const std::string& update,
                         std::vector<Piece> after) {
  after.insert(after.begin(), textPiece(update));
  std::size_t index = insert(w, at, std::move(after));
  if (LocalPointer* local = localPointer(w, pointer)) local->updates.emplace_back(index, 0);
  return index;
}

}  // namespace

bool activeAddress(FunctionWalk& w, const Node& e, ActiveAddress& out) {
  Target t;
  follow(w, e, t);
  ActiveVar* v = t.root ? w.vars.of(*t.root) : nullptr;
  if (!v || v->kind == VarKind::Scalar) return false;
  if (w.file.reverse && t.root != stripParens(&e)) refuseInReverse(e.location());
  v->used = true;
  v->read = true;
  out.base = v;
  out.offset = t.offset;
  out.companion = companionAt(w, *v, t.offset);
  out.text = t.root == stripParens(&e) ? v->name : textOf(w, e);
  return true;
}

std::string shiftedIndex(const std::string& offset, const std::string& index) {
  return offset.empty() ? index : shifted(offset, index, false);
}

namespace {

// The move of *p++, *p--, *++p or *--p, put before the statement's
// blocks (with the companion's when there is one, "" for none); the index
// the blocks read the element by.
std::string moveFirst(FunctionWalk& w, StatementWork& s, const Node& deref, const std::string& companion) {
  const Node& move = *stripParens(deref.first);
  const Node& p = *stripParens(move.first);
  if (w.file.reverse) refuseInReverse(deref.location());
  bool prefix = move.range().begin < p.range().begin;
  bool up = move.opText() == "++";
  const std::string& name = p.decl->name;
  std::string op(move.opText());
  s.out.text((prefix ? op + name : name + op) + ";");
  if (!companion.empty()) s.out.text(companion + (up ? " += " : " -= ") + "ad_GRAD_MAX;");
  s.out.grouped = true;
  return prefix ? "0" : up ? "-1" : "1";
}

// The pointer p of *p++ (and the like), or null.
const Node* movedPointer(const Node& deref) {
  if (deref.kind != Kind::Unary || deref.childCount != 1 || deref.opText() != "*") return nullptr;
  const Node& move = *stripParens(deref.first);
  if (move.kind != Kind::Unary || move.childCount != 1 || (move.opText() != "++" && move.opText() != "--"))
    return nullptr;
  const Node* p = stripParens(move.first);
  return p->kind == Kind::Name ? p : nullptr;
}

}  // namespace

// *p++ --> p++; d_p += ad_GRAD_MAX;  and the block reads p[-1]
// *p-- --> p--; d_p -= ad_GRAD_MAX;  and the block reads p[1]
// *++p --> ++p; d_p += ad_GRAD_MAX;  and the block reads p[0]   (*--p alike)
std::string movedPointee(FunctionWalk& w, StatementWork& s, const Node& deref) {
  const Node* p = movedPointer(deref);
  ActiveVar* v = p ? w.vars.of(*p) : nullptr;
  if (!v || v->kind != VarKind::Pointer) return "";
  v->read = true;
  std::string index = moveFirst(w, s, deref, w.file.deriv(v->name));
  return w.vars.elementName(*v, index, deref.location());
}

// *t++ of a passive local pointer --> t++;  and the block reads t[-1]
std::string movedPassivePointee(FunctionWalk& w, StatementWork& s, const Node& deref) {
  const Node* p = movedPointer(deref);
  LocalPointer* local = p ? localPointer(w, p->decl) : nullptr;
  if (!local || local->target != LocalPointer::Target::Passive) return "";
  return p->decl->name + "[" + moveFirst(w, s, deref, "") + "]";
}

// double *p = &a[k], *q;  const double *r = table;  double *w = malloc(n * sizeof *w);
//   --> as written, then  double *d_p = d_a + (k) * ad_GRAD_MAX; double *d_q = 0;
//       double *d_w = w ? calloc(ad_GRAD_MAX, n * sizeof *w) : 0; if (w && !d_w) ...
// r, into passive data, has none.
bool pointerDeclaration(FunctionWalk& w, const Node& c) {
  const Node* pointer = nullptr;
  const Node* other = nullptr;
  for (const Node* d = c.first; d; d = d->next)
    if (d->kind == Kind::Variable) (d->declaredType == TypeClass::PointerToDouble ? pointer : other) = d;
  if (!pointer) return false;
  if (other)
    refuse(pointer->location(), "declare the pointer '" + pointer->decl->name + "' in a declaration of its own, "
                                "apart from '" + other->decl->name + "'");
  if (c.inMacro()) refuse(c.location(), "a declaration of a pointer to double inside a macro expansion is not supported");
  if (w.file.reverse) refuseInReverse(c.location());
  Range r = c.range();
  std::size_t end = r.end > 0 && w.source[r.end - 1] == ';' ? r.end : pastStatement(w, c);
  std::size_t index = insert(w, end, {});
  for (const Node* d = c.first; d; d = d->next) {
    const std::string& name = d->decl->name;
    checkReserved(name, d->location());
    if (d->storage != Storage::None)
      refuse(d->location(), "a static or extern pointer to double is not supported ('" + name + "')");
    LocalPointer p;
    p.name = name;
    p.constPointee = d->constPointee;
    p.edit = index;
    w.pointers[d->decl] = p;
    bool allocates = false;
    std::string value = d->init() ? assignedCompanion(w, d->decl, *d->init(), allocates) : "";
    LocalPointer& local = w.pointers[d->decl];
    if (value.empty() && local.target != LocalPointer::Target::Passive) value = "0";
    std::vector<Piece>& pieces = w.edits[index].pieces;
    local.piece = pieces.size();
    if (ActiveVar* v = w.vars.ofDecl(d->decl)) v->piece = local.piece;
    std::string type = d->constPointee ? "const double *" : "double *";
    pieces.push_back(textPiece(value.empty() ? "" : " " + type + w.file.deriv(name) + " = " + value + ";"));
    if (allocates) {
      local.failures.emplace_back(index, pieces.size());
      pieces.push_back(textPiece(""));
    }
  }
  return true;
}

// for (double *p = a + 1, *e = a + n; p < e; p++)
//   --> for (double *p = a + 1, *d_p = d_a + 1 * ad_GRAD_MAX, *e = a + n, *d_e = ...; ...)
void pointerInForHeader(FunctionWalk& w, const Node& d) {
  if (w.file.reverse) refuseInReverse(d.location());
  const std::string& name = d.decl->name;
  checkReserved(name, d.location());
  LocalPointer p;
  p.name = name;
  p.constPointee = d.constPointee;
  w.pointers[d.decl] = p;
  std::string value;
  if (d.init()) {
    if (allocation(*d.init()))
      refuse(d.init()->location(), "a work array allocated in a for header is not supported: allocate it before "
                                   "the loop");
    bool allocates = false;
    value = assignedCompanion(w, d.decl, *d.init(), allocates);
  }
  LocalPointer& local = w.pointers[d.decl];
  if (value.empty() && local.target != LocalPointer::Target::Passive) value = "0";
  std::size_t index = insert(w, d.range().end, {textPiece(value.empty() ? "" : ", *" + w.file.deriv(name) + " = " + value)});
  local.edit = index;
  if (ActiveVar* v = w.vars.ofDecl(d.decl)) v->edit = index;
}

// p = e;  p += k;  p++;  ...  --> { p = e; d_p = COMPANION; }  { p += k; d_p += k * ad_GRAD_MAX; }
// w = malloc(...);            --> { w = malloc(...); d_w = w ? calloc(...) : 0; FAILURE }
// free(w);                    --> { free(w); free(d_w); }
bool pointerStatement(FunctionWalk& w, const Node& stmt) {
  const Node& e = *stripParens(&stmt);
  std::string update;
  bool allocates = false;
  const Node* pointer = nullptr;
  if (e.kind == Kind::Call) {
    update = freedCompanion(w, e);
    if (update.empty()) return false;
    pointer = stripParens(e.firstArgument());
  } else if (pointerMove(w, e, update, allocates)) {
    pointer = stripParens(e.first);
  } else {
    return false;
  }
  if (update.empty()) return true;
  if (stmt.inMacro())
    refuse(stmt.location(), "a move or a free of a pointer to double inside a macro expansion is not supported");
  std::size_t end = pastStatement(w, stmt);
  insert(w, stmt.range().begin, {textPiece("{ ")});
  std::vector<Piece> after;
  if (allocates) after.push_back(textPiece(""));  // what a failure does
  after.push_back(textPiece(" }"));
  std::size_t index = insertUpdate(w, end, pointer->decl, " " + update, std::move(after));
  if (allocates) localPointer(w, pointer->decl)->failures.emplace_back(index, 1);
  return true;
}

// (p = a, i = 0) ... (p++, i++)  --> ((p = a, d_p = d_a), i = 0) ... ((p++, d_p += ad_GRAD_MAX), i++)
void forHeaderPart(FunctionWalk& w, const Node& part) {
  const Node& e = *stripParens(&part);
  if (e.kind == Kind::Binary && e.childCount == 2 && e.opText() == ",") {
    forHeaderPart(w, *e.first);
    forHeaderPart(w, *e.last);
    return;
  }
  std::string update;
  bool allocates = false;
  if (!pointerMove(w, e, update, allocates)) {
    scan(w, part, false, "a for header");
    return;
  }
  if (allocates)
    refuse(e.location(), "a work array allocated in a for header is not supported: allocate it before the loop");
  if (update.empty()) return;
  if (part.inMacro()) refuse(part.location(), "a move of a pointer to double inside a macro expansion is not supported");
  update.pop_back();  // its ';'
  Range r = part.range();
  insert(w, r.begin, {textPiece("(")});
  insertUpdate(w, r.end, stripParens(e.first)->decl, ", " + update, {textPiece(")")});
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

void notePointerTest(FunctionWalk& w, const Node& operand, const Node* other) {
  const Node* n = stripParens(&operand);
  if (n->kind != Kind::Name) return;
  if (other) {  // compared with a null pointer: 0, NULL, (double *) 0
    const Node* o = stripParens(other);
    while (o->kind == Kind::Cast && o->childCount == 1) o = stripParens(o->first);
    if (o->kind != Kind::IntegerLiteral) return;
  }
  if (LocalPointer* p = localPointer(w, n->decl)) p->tested = true;
}

// What a failed allocation of a companion does (w's own succeeded):
//   the body tests w  --> if (w && !d_w) { free(w); w = 0; }  (as if w's had failed)
//   else              --> if (w && !d_w) abort();
// A local pointer that never points into active data has no companion,
// nor one whose companion nothing reads (a loop's end): its declaration
// and updates are left out.
void finishPointers(FunctionWalk& w) {
  for (auto& entry : w.pointers) {
    LocalPointer& p = entry.second;
    ActiveVar* v = w.vars.ofDecl(entry.first);
    if (!v || !v->used) {
      w.edits[p.edit].pieces[p.piece].text.clear();
      for (const auto& at : p.updates) w.edits[at.first].pieces[at.second].text.clear();
      if (v) v->edit = ActiveVar::NONE;
      continue;
    }
    std::string d = w.file.deriv(p.name);
    std::string test = " if (" + p.name + " && !" + d + ")";
    for (const auto& at : p.failures)
      w.edits[at.first].pieces[at.second].text =
          test + (p.tested ? " { free(" + p.name + "); " + p.name + " = 0; }" : " abort();");
  }
}

}  // namespace cfront
