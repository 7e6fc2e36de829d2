// The rules of reverse mode that forward mode does not have. F_b runs F's
// statements with each block pushing its record on the tape, so the way
// back follows whatever path the control flow took (branches, loops,
// break, continue, goto, switch): it needs no rule of its own. What does:
// every return goes to the way back at the end of the body, which pops the
// records and frees the tape before F_b returns; and what the way back
// would get wrong is refused here, before a statement of it becomes a ZEL
// statement.
#include "cfront/chain_failure.h"

#include "cfront/walk/rules.h"

namespace cfront {

[[noreturn]] void refuseInReverse(std::size_t at, const std::string& what, const std::string& advice) {
  refuse(at, "with --reverse, " + what + " is not supported yet" + (advice.empty() ? "" : ": " + advice));
}

// return;  (in F_b)  -->  goto ad_back;
// return e;            -->  { #(ASSGN_T #(VAL_T ad_rN) expr) goto ad_back; }
// F_b leaves by its way back, which frees the tape.
void returnToWayBack(FunctionWalk& w, const Node& c, Replacement& out) {
  if (c.first && !w.sig.returnsDouble) refuseInReverse(c.location(), "a return of a value that is not a double");
  out.braced = !out.pieces.empty();
  out.text(std::string("goto ") + WAY_BACK_LABEL + ";");
  w.wayBackJumped = true;
}

// double t[N] = {...};  in a nested statement
// The initialiser sets t again each time it runs, which no block records:
// the way back would carry an adjoint across it.
void checkInitialisedArray(FunctionWalk& w, const Node& declaration, const Node& declarator) {
  if (&declaration != w.topStatement)
    refuseInReverse(declarator.location(),
                    "an initialiser list of a local array in a nested statement ('" + declarator.decl->name + "')",
                    "assign its elements, or declare the array in the outermost block of the body");
}

// double x ...;  that shadows an active variable of the same name
// The adjoints of F_b's locals are declared at the top of its body, one
// for each name: two locals of one name may share it only when they do not
// live at the same time.
void checkShadowing(FunctionWalk& w, const std::string& name, std::size_t at) {
  bool shadows = false;
  for (const std::string& live : w.localsInScope) shadows = shadows || live == name;
  for (const Param& p : w.sig.params) shadows = shadows || (p.kind != ParamKind::Passive && p.name == name);
  if (shadows)
    refuseInReverse(at, "a local double that shadows another one of the same name ('" + name + "')",
                    "rename one of them");
}

}  // namespace cfront
