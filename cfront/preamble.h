// The text of OUTPUT.c before the derivative functions: what the bodies
// need from SOURCE, in SOURCE's order. That is the -D macros of the
// command line, the main file's #include and #define lines, its type
// declarations (typedef, struct, union, enum), extern declarations of the
// global variables the bodies read (static ones copied whole), prototypes
// of the passive functions they call (static ones copied whole, with what
// those need in turn), and last the prototypes of every F_d.
#pragma once

#include <clang-c/Index.h>

#include <string>
#include <vector>

#include "cfront/body_walker.h"
#include "cfront/plan.h"

namespace cfront {

std::string makePreamble(CXTranslationUnit tu, FileState& file, const std::vector<std::string>& parserArgs,
                         const std::vector<Function>& functions);

}  // namespace cfront
