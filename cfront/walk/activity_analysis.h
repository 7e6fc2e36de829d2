// Which variables of a function carry derivatives when its inputs and
// outputs are named (--independent, --dependent): those that depend on an
// independent input (varied) and influence a dependent output (useful).
// Every other variable, parameter or local, is passive: it keeps its
// declaration, gets no derivative object, and the statements that write it
// stay C as written.
#pragma once

#include <unordered_set>

#include "cfront/c_ast/c_tree.h"
#include "cfront/c_ast/translation_unit.h"
#include "cfront/plan_options.h"
#include "cfront/signature.h"

namespace cfront {

// Checks the lists' names against sig (a name that is no parameter of the
// right kind is refused at the function's name), analyses the body, and
// makes sig's passive parameters passive (and its result, when that is
// passive, no double result). Returns the active variables; refuses a
// function none of whose dependents depends on an independent.
DeclSet analyseActivity(Signature& sig, StatementReader body, const ActivityLists& lists);

}  // namespace cfront
