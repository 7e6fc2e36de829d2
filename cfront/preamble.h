// The text of OUTPUT.c before the derivative functions: what the bodies
// need from SOURCE, in SOURCE's order. That is the -D macros of the
// command line, the main file's #include and #define lines, its type
// declarations (typedef, struct, union, enum), extern declarations of the
// global variables the bodies read (static ones copied whole), prototypes
// of the passive functions they call (static ones copied whole, with what
// those need in turn), and last the derivative structs of the active
// structs (struct_activity.h) and the prototypes of every F_d.
#pragma once

#include <string>
#include <vector>

#include "cfront/c_ast/translation_unit.h"
#include "cfront/plan.h"
#include "cfront/walk/file_plan.h"

namespace cfront {

std::string makePreamble(const TranslationUnit& unit, FilePlan& file, const std::vector<std::string>& parserArgs,
                         const std::vector<Function>& functions);

}  // namespace cfront
