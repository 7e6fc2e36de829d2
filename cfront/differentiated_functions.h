// What to differentiate: the functions of the file whose derivative
// versions the plan holds, and the prefix of the derivative names. Without
// --function, every function defined in the file with a double in its
// signature; with it, those named and every such function they call, to
// the end. A chosen function whose signature the chain cannot take, or
// whose F_d is already declared, is refused, as is a name of the file that
// begins with ad_.
#pragma once

#include <ostream>
#include <string>

#include "cfront/c_ast/translation_unit.h"
#include "cfront/plan_options.h"
#include "cfront/walk/file_plan.h"

namespace cfront {

// Fills file's signatures, the set of differentiated functions and the
// derivative prefix. An unknown --function name is written to errors and
// gives false; a refused construct is thrown.
bool chooseFunctions(const TranslationUnit& unit, const Options& options, const std::string& sourcePath,
                     FilePlan& file, std::ostream& errors);

}  // namespace cfront
