// The rules for pointers into arrays. A local pointer to double that
// points into an active array (a parameter, a local array, a work array)
// has a companion d_p, a pointer to the same element of the derivative
// object (pointer_targets.cpp), declared beside it and moved with it at
// every assignment, ++, --, += and -=, in statements and for headers, so
// that reads and writes through p are those of an active array's elements.
// A local pointer into passive data (a global, a static const table) stays
// passive and keeps no companion.
#include <string>
#include <utility>
#include <vector>

#include "cfront/chain_failure.h"
#include "cfront/c_text.h"
#include "cfront/walk/pointer_rules.h"
#include "cfront/walk/rules.h"

namespace cfront {
namespace {

Piece textPiece(const std::string& text) {
  Piece p;
  p.text = text;
  return p;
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
  if (w.file.reverse) refusePointerInReverse(e.location());
  std::string d = w.file.deriv(target->decl->name);
  if (op == "=") {
    std::string value = assignedCompanion(w, target->decl, *e.last, allocates);
    update = value.empty() ? "" : d + " = " + value + ";";
    return true;
  }
  std::string by = step ? "" : offsetText(w, *e.last);
  if (!v) return true;  // passive, or pointing nowhere yet
  bool up = op == "++" || op == "+=";
  update = d + (up ? " += " : " -= ") + (step ? "" : groupedText(by) + " * ") + "ad_GRAD_MAX;";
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

// The local pointer that declarator declares, noted.
LocalPointer& newPointer(FunctionWalk& w, const Node& declarator) {
  LocalPointer& p = w.pointers[declarator.decl];
  p.id = w.pointers.size() - 1;
  p.decl = declarator.decl;
  p.name = declarator.decl->name;
  p.constPointee = declarator.constPointee;
  return p;
}

// What a failed allocation of p's companion does is known once the body is
// walked (whether it tests p): until then a piece stands in its place,
// beginning with a mark between bytes no C text holds: the form (a
// statement, or operands of a comma expression), p's number and the size
// the allocation asked for; text appended to the piece since (a blank)
// follows the mark.
constexpr char FAILURE_MARK = '\x01';

Piece failurePlaceholder(const LocalPointer& p, bool expression) {
  return textPiece(std::string(1, FAILURE_MARK) + (expression ? "e" : "s") + std::to_string(p.id) + ":" +
                   p.allocationBytes + FAILURE_MARK);
}

// The failure's text in the place of each placeholder, or nothing when the
// companion is left out.
void writeFailures(FunctionWalk& w) {
  std::vector<const LocalPointer*> byId(w.pointers.size());
  for (const auto& entry : w.pointers) byId[entry.second.id] = &entry.second;
  for (std::size_t e = 0; e < w.edits.size(); ++e)
    for (Piece& piece : w.edits[e].pieces) {
      if (piece.kind != Piece::Kind::Text || piece.text.empty() || piece.text[0] != FAILURE_MARK) continue;
      const LocalPointer& p = *byId[std::stoul(piece.text.substr(2))];
      const ActiveVar* v = w.vars.ofDecl(p.decl);
      std::size_t colon = piece.text.find(':'), end = piece.text.find(FAILURE_MARK, 1);
      std::string bytes = piece.text.substr(colon + 1, end - colon - 1);
      std::string after = piece.text.substr(end + 1);
      std::string failure = piece.text[1] == 'e' ? allocationFailureInExpression(w, p, bytes)
                                                 : allocationFailure(w, p, bytes);
      piece.text = (v && v->used ? failure : "") + after;
    }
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

// The move of *p++, *p--, *++p or *--p, put before the statement's
// blocks (with the companion's when there is one, "" for none); the index
// the blocks read the element by.
std::string moveFirst(FunctionWalk& w, StatementWork& s, const Node& deref, const std::string& companion) {
  const Node& move = *stripParens(deref.first);
  const Node& p = *stripParens(move.first);
  if (w.file.reverse) refusePointerInReverse(deref.location());
  bool prefix = move.range().begin < p.range().begin;
  bool up = move.opText() == "++";
  const std::string& name = p.decl->name;
  std::string op(move.opText());
  s.out.text((prefix ? op + name : name + op) + ";");
  if (!companion.empty()) s.out.text(companion + (up ? " += " : " -= ") + "ad_GRAD_MAX;");
  s.out.braced = true;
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
// float *p = a;  a local pointer to float or long double: its companion
// would be one of their derivative objects, which the pointer rules do not
// type yet.
void refuseOtherPrecision(const Node& d) {
  if (d.precision != Precision::Double)
    refuse(d.location(), std::string("a local pointer to ") + cTypeName(d.precision) + " is not supported yet ('" +
                             d.decl->name + "'): index the array itself");
}


// double *p = &a[k], *q;  const double *r = table;  double *w = malloc(n * sizeof *w);
//   --> as written, then  double *d_p = d_a + (k) * ad_GRAD_MAX; double *d_q = 0;
//       double *d_w = w ? (double *) calloc(ad_GRAD_MAX, n * sizeof *w) : 0; if (w && !d_w) ...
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
  if (w.file.reverse) refusePointerInReverse(c.location());
  Range r = c.range();
  std::size_t end = r.end > 0 && r.end <= w.source.size() && w.source[r.end - 1] == ';' ? r.end : pastStatement(w, c);
  std::size_t index = insert(w, end, {});
  for (const Node* d = c.first; d; d = d->next) {
    const std::string& name = d->decl->name;
    checkReserved(name, d->location());
    if (d->storage != Storage::None)
      refuse(d->location(), "a static or extern pointer to double is not supported ('" + name + "')");
    refuseOtherPrecision(*d);
    LocalPointer& local = newPointer(w, *d);
    local.edit = index;
    bool allocates = false;
    std::string value = d->init() ? assignedCompanion(w, d->decl, *d->init(), allocates) : "";
    if (value.empty() && local.target != LocalPointer::Target::Passive) value = "0";
    std::vector<Piece>& pieces = w.edits[index].pieces;
    local.piece = pieces.size();
    std::string type = d->constPointee ? "const double *" : "double *";
    pieces.push_back(textPiece(value.empty() ? "" : " " + type + w.file.deriv(name) + " = " + value + ";"));
    if (allocates) {
      // A statement: it goes to the end of the run of declarations, with
      // the blocks of their initialisers.
      w.run.blocks.push_back(failurePlaceholder(local, false));
      w.run.names.insert(name);
      w.run.names.insert(w.file.deriv(name));
    }
  }
  return true;
}

// for (double *p = a + 1, *e = a + n; p < e; p++)
//   --> for (double *p = a + 1, *d_p = d_a + 1 * ad_GRAD_MAX, *e = a + n, *d_e = ...; ...)
void pointerInForHeader(FunctionWalk& w, const Node& d) {
  if (w.file.reverse) refusePointerInReverse(d.location());
  if (d.inMacro()) refuse(d.location(), "a declaration of a pointer to double inside a macro expansion is not supported");
  const std::string& name = d.decl->name;
  checkReserved(name, d.location());
  refuseOtherPrecision(d);
  LocalPointer& local = newPointer(w, d);
  std::string value;
  if (d.init()) {
    if (allocation(*d.init()))
      refuse(d.init()->location(), "a work array allocated in a for header is not supported: allocate it before "
                                   "the loop");
    bool allocates = false;
    value = assignedCompanion(w, d.decl, *d.init(), allocates);
  }
  if (value.empty() && local.target != LocalPointer::Target::Passive) value = "0";
  local.edit = insert(w, d.range().end, {textPiece(value.empty() ? "" : ", *" + w.file.deriv(name) + " = " + value)});
}

// p = e;  p += k;  p++;  ...  --> { p = e; d_p = COMPANION; }  { p += k; d_p += k * ad_GRAD_MAX; }
// w = malloc(...);            --> { w = malloc(...); d_w = w ? (double *) calloc(...) : 0; FAILURE }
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
  if (allocates) after.push_back(failurePlaceholder(*localPointer(w, pointer->decl), false));
  after.push_back(textPiece(" }"));
  insertUpdate(w, end, pointer->decl, " " + update, std::move(after));
  return true;
}

namespace {

// The assignments and prefix moves of pointers in a condition, each one
// with its companion's update in a comma expression of its own, whose
// value is the pointer's new one:
//   (w = malloc(B)) == NULL  --> ((w = malloc(B), d_w = w ? (double *) calloc(...) : 0, FAILURE, w)) == NULL
//   --p >= a                 --> (--p, d_p -= ad_GRAD_MAX, p) >= a
// A postfix move (p++ < e), whose value is the old one, stays refused.
void conditionMoves(FunctionWalk& w, const Node& e) {
  std::string_view op = e.opText();
  bool prefix = e.kind == Kind::Unary && e.childCount == 1 && (op == "++" || op == "--") &&
                e.range().begin < e.first->range().begin;
  std::string update;
  bool allocates = false;
  if ((prefix || e.kind != Kind::Unary) && pointerMove(w, e, update, allocates)) {
    w.movesInCondition.push_back(&e);
    if (update.empty()) return;
    if (e.inMacro()) refuse(e.location(), "a move of a pointer to double inside a macro expansion is not supported");
    update.pop_back();  // its ';'
    const Node& pointer = *stripParens(e.first);
    std::vector<Piece> after;
    if (allocates) after.push_back(failurePlaceholder(*localPointer(w, pointer.decl), true));
    after.push_back(textPiece(", " + pointer.decl->name + ")"));
    insert(w, e.range().begin, {textPiece("(")});
    insertUpdate(w, e.range().end, pointer.decl, ", " + update, std::move(after));
    return;
  }
  for (const Node* k = e.first; k; k = k->next) conditionMoves(w, *k);
}

}  // namespace

void scanCondition(FunctionWalk& w, const Node& condition, const char* where) {
  conditionMoves(w, condition);
  scan(w, condition, false, where);
  w.movesInCondition.clear();
}

namespace {

// Whether part of loop's header is its condition: a part that a ';'
// follows and that is not the first thing after "for (" (the
// initialisation).
bool isLoopCondition(FunctionWalk& w, const Node& loop, const Node& part) {
  Range r = part.range();
  if (pastSemicolon(w.source, r.end) == std::string::npos) return false;  // the step, before ')'
  std::size_t at = w.source.find('(', loop.range().begin);
  while (at != std::string::npos && ++at < w.source.size()) {
    std::size_t past = commentEnd(w.source, at);
    if (past != at) at = past - 1;
    else if (w.source[at] != ' ' && w.source[at] != '\t' && w.source[at] != '\n' && w.source[at] != '\r') break;
  }
  return at != r.begin;
}

// A part of a for header's initialisation or step, whose value is not used.
void headerMoves(FunctionWalk& w, const Node& part) {
  const Node& e = *stripParens(&part);
  if (e.kind == Kind::Binary && e.childCount == 2 && e.opText() == ",") {
    headerMoves(w, *e.first);
    headerMoves(w, *e.last);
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

}  // namespace

// (p = a, i = 0) ... (p++, i++)  --> ((p = a, d_p = d_a), i = 0) ... ((p++, d_p += ad_GRAD_MAX), i++)
// for (; --p > a; )              --> for (; (--p, d_p -= ad_GRAD_MAX, p) > a; )
void forHeaderPart(FunctionWalk& w, const Node& loop, const Node& part) {
  if (isLoopCondition(w, loop, part))
    scanCondition(w, part, "a for header");
  else
    headerMoves(w, part);
}

// Each failed allocation of a companion gets what it does
// (allocationFailure). A local pointer that never points into active data has no companion,
// nor one whose companion nothing reads (a loop's end): its declaration
// and updates are left out.
void finishPointers(FunctionWalk& w) {
  for (auto& entry : w.pointers) {
    LocalPointer& p = entry.second;
    ActiveVar* v = w.vars.ofDecl(entry.first);
    if (v && v->used) continue;
    w.edits[p.edit].pieces[p.piece].text.clear();
    for (const auto& at : p.updates) w.edits[at.first].pieces[at.second].text.clear();
  }
  writeFailures(w);
}

}  // namespace cfront
