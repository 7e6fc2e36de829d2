// Walking the body of one function to differentiate: every assignment to a
// double, every double declaration with an initialiser and every return of
// a double becomes a ZEL statement, and its place in the source an edit
// (plan.h) whose pieces are the statement's block and the C text around it
// (hoisted <math.h> calls, calls of other derivative functions,
// declarations of derivative objects). Control flow, conditions and integer
// code stay as written, after a check that nothing in them writes a double.
#pragma once

#include "cfront/c_ast/translation_unit.h"
#include "cfront/plan.h"
#include "cfront/signature.h"
#include "cfront/walk/file_plan.h"

namespace cfront {

// Fills fn (header, body range, edits, names) for the function of sig,
// whose statements body reads. Returns whether the body reads one of its
// double parameters: if it reads none, no output depends on an input.
bool walkFunction(FilePlan& file, const Signature& sig, StatementReader body, Function& fn);

// Reverse mode: F_b itself, which starts a tape, runs F's taped version
// (the function walkFunction made) forward and backward, and frees the
// tape; it replaces the body of F as the function after the taped one.
Function publicEntry(const FilePlan& file, const Signature& sig, const Function& taped);

}  // namespace cfront
