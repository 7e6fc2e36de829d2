// The rule of reverse mode's first step: F_b takes straight-line bodies
// only, a run of declarations and expression statements with at most one
// return of a double, the last statement. F_b runs them forward saving the
// partials of each statement once, which needs no tape; the way back of a
// branch or a loop does, and until F_b keeps one they are refused here,
// before a statement of them becomes a ZEL statement.
#include "cfront/chain_failure.h"

#include "cfront/walk/rules.h"

namespace cfront {
namespace {

[[noreturn]] void refuseInReverse(const Node& s, const std::string& what) {
  refuse(s.location(), "with --reverse, " + what + " is not supported yet (straight-line code only: declarations, "
                                                   "assignments and a return at the end)");
}

}  // namespace

// statement of F_b's body: declaration | e; | ; | return e; (the last, of a double)
void checkStraightLine(FunctionWalk& w, const Node& s, bool last) {
  switch (s.kind) {
    case Kind::DeclStmt:
    case Kind::Null:
      return;
    case Kind::Return:
      if (!last) refuseInReverse(s, "a return before the end of the body");
      if (!w.sig.returnsDouble) refuseInReverse(s, "a return in a function that returns no double");
      return;
    case Kind::Compound:
      refuseInReverse(s, "a nested block");
    case Kind::If:
    case Kind::Switch:
      refuseInReverse(s, "a branch");
    case Kind::While:
    case Kind::Do:
    case Kind::For:
      refuseInReverse(s, "a loop");
    default:
      break;
  }
  if (!isExpression(s.kind)) refuseInReverse(s, std::string("this statement (") + s.kindName + ")");
}

}  // namespace cfront
