// The reference result of an input statement, by forward mode.
//
// An assignment y = e is evaluated with dual numbers (a value and its
// derivative vector), so y's new value and derivative come straight from
// the chain rule, independent of the generator's reverse sweep. An
// intrinsic statement sets only y's derivative, to the sum of its given
// partials times its arguments' derivatives; y's value is left alone, as
// the generated block leaves it.
#pragma once

#include <zel/node.h>
#include "program_state.h"

namespace numeric {

// Applies the statement to state; throws EvaluationError on a statement
// outside the forms above.
void applyReference(ZEL* stmt, ProgramState& state);

}  // namespace numeric
