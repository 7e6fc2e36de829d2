// The text of OUTPUT.c before the derivative functions: what the bodies
// need from SOURCE, in SOURCE's order. That is the -D macros of the
// command line, the main file's #include and #define lines, its type
// declarations (typedef, struct, union, enum), extern declarations of the
// global variables the bodies read (static ones copied whole), prototypes
// of the passive functions they call (static ones copied whole, with what
// those need in turn), and last the derivative structs of the active
// structs (struct_activity.h) and the prototypes of every F_d; the macros
// that configure the system's headers apart.
#pragma once

#include <string>
#include <vector>

#include "cfront/c_ast/translation_unit.h"
#include "cfront/plan.h"
#include "cfront/walk/file_plan.h"

namespace cfront {

struct Preamble {
  // The #define lines of feature-test macros (reserved names, _GNU_SOURCE,
  // _POSIX_C_SOURCE, ...: of the -D arguments, and of SOURCE before its
  // first #include). They configure the system's headers, so OUTPUT.c has
  // them first, before ad_adj.h, which includes <math.h>.
  std::string configuration;
  std::string text;  // all the rest, after ad_adj.h
};

Preamble makePreamble(const TranslationUnit& unit, FilePlan& file, const std::vector<std::string>& parserArgs,
                      const std::vector<Function>& functions);

}  // namespace cfront
