// The reference result of an input statement, by forward mode, and the
// forms of statement that the generator differentiates.
//
// An assignment y = e is evaluated with dual numbers (a value and its
// derivative vector), so y's new value and derivative come straight from
// the chain rule, independent of the generator's reverse sweep. An
// intrinsic statement sets only y's derivative, to the sum of its given
// partials times its arguments' derivatives; y's value is left alone, as
// the generated block leaves it. Calls are passive (passiveCall), so their
// arguments count with their values only. Passive temporaries (LOC_T) and
// elements of passive arrays (ARRAY_T) are inputs, drawn as variables are:
// a temporary under its name, an element under its array's name and its
// index values (elementName).
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include <zel/tree/node.h>
#include "program_state.h"

namespace zelcheck {

// The names of the passive temporaries (LOC_T leaves) a statement reads:
// inputs like its variables, which its block may read too.
std::vector<std::string> inputTemporaries(ZEL* stmt);

// How the generator treats a statement: a copy y = x, a general assignment
// or an intrinsic each get a block; any other statement is left out (the
// generator reports a parse error and writes no block for it).
enum class Form { Copy, Assignment, Intrinsic, LeftOut };

struct StatementShape {
  Form form = Form::LeftOut;
  std::string target;                    // the assigned variable; "" when there is none
  std::vector<std::string> activeReads;  // variables read as values on the right (VAL_T), sorted, each once
  std::string leftOutBecause;            // for LeftOut: what the generator cannot differentiate
};

// The form of a statement, decided as the generator's rules decide it.
StatementShape shapeOf(ZEL* stmt);

// A statement that the generator differentiates but that the checker cannot
// evaluate (a constant that is no C number, a passive node without a value).
class NotEvaluable : public std::runtime_error {
 public:
  explicit NotEvaluable(const std::string& what) : std::runtime_error(what) {}
};

// Applies a statement of a form other than LeftOut to state. Throws
// NotEvaluable, or DivisionByZero on a division by an exact zero.
void applyReference(ZEL* stmt, ProgramState& state);

}  // namespace zelcheck
