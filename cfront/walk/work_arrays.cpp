// Work arrays from the heap: double *w = malloc(...) or calloc(...) gets
// a companion allocated with calloc beside it, of the same count times
// ad_GRAD_MAX, zero, and freed where the source frees w. When w's
// allocation succeeds and its companion's fails, F_d does what the source
// does on its own failure where it tests w against null (w is freed and
// set to null), and where it does not calls the run-time header's routine
// for memory that cannot be had, AD_ADJ_OUT_OF_MEMORY(bytes), as the heap
// objects of large local arrays do, and then abort().
#include <string>

#include "cfront/chain_failure.h"
#include "cfront/walk/pointer_rules.h"
#include "cfront/walk/rules.h"

namespace cfront {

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

// The companion's allocation beside the source's, zero, of the same count
// times ad_GRAD_MAX (what its failure does follows it, allocationFailure):
//   malloc(bytes)         --> w ? (double *) calloc(ad_GRAD_MAX, bytes) : 0
//   calloc(count, size)   --> w ? (double *) calloc(count, (size) * ad_GRAD_MAX) : 0
// (the cast for a compiler of C++, which does not convert void *)
// bytes: the companion's size, for what a failure does.
std::string companionAllocation(FunctionWalk& w, const std::string& name, const Node& value, std::string& bytes) {
  const Node& call = *allocation(value);
  std::string args[2];
  unsigned i = 0;
  for (const Node* a = call.firstArgument(); a && i < 2; a = a->next) args[i++] = offsetText(w, *a);
  bool one = call.arguments == 1;
  std::string alloc = one ? "(double *) calloc(ad_GRAD_MAX, " + args[0] + ")"
                          : "(double *) calloc(" + args[0] + ", " + groupedText(args[1]) + " * ad_GRAD_MAX)";
  bytes = one ? "ad_GRAD_MAX * " + groupedText(args[0])
              : groupedText(args[0]) + " * " + groupedText(args[1]) + " * ad_GRAD_MAX";
  return name + " ? " + alloc + " : 0";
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
  if (w.file.reverse) refusePointerInReverse(call.location());
  v->used = true;
  return "free(" + w.file.deriv(v->name) + ");";
}

void notePointerTest(FunctionWalk& w, const Node& operand, const Node* other) {
  const Node* n = stripParens(&operand);
  if (n->kind == Kind::Binary && n->childCount == 2 && n->opText() == "=") n = stripParens(n->first);  // (w = e) == NULL
  if (n->kind != Kind::Name) return;
  if (other) {  // compared with a null pointer: 0, NULL, (double *) 0
    const Node* o = stripParens(other);
    while (o->kind == Kind::Cast && o->childCount == 1) o = stripParens(o->first);
    if (o->kind != Kind::IntegerLiteral) return;
  }
  if (LocalPointer* p = localPointer(w, n->decl)) p->tested = true;
}

// the body tests w  --> if (w && !d_w) { free(w); w = 0; }  (as if w's had failed)
// else              --> if (w && !d_w) { AD_ADJ_OUT_OF_MEMORY(BYTES); abort(); }
std::string allocationFailure(FunctionWalk& w, const LocalPointer& p, const std::string& bytes) {
  std::string test = " if (" + p.name + " && !" + w.file.deriv(p.name) + ")";
  return test + (p.tested ? " { free(" + p.name + "); " + p.name + " = 0; }"
                          : " { AD_ADJ_OUT_OF_MEMORY(" + bytes + "); abort(); }");
}

// The same in an expression (a condition's):
//   , (void) (w && !d_w && (free(w), w = 0, 1))
//   , (void) (w && !d_w && (AD_ADJ_OUT_OF_MEMORY(BYTES), abort(), 1))
std::string allocationFailureInExpression(FunctionWalk& w, const LocalPointer& p, const std::string& bytes) {
  std::string test = ", (void) (" + p.name + " && !" + w.file.deriv(p.name) + " && ";
  return test + (p.tested ? "(free(" + p.name + "), " + p.name + " = 0, 1))"
                          : "(AD_ADJ_OUT_OF_MEMORY(" + bytes + "), abort(), 1))");
}

}  // namespace cfront
