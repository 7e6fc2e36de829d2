// Reading a C file into a plan (plan.h).
//
// makePlan parses SOURCE with Clang (preprocessor, types, exact locations),
// picks the functions to differentiate and walks their bodies. The same
// file with the same options always gives the same plan.
#pragma once

#include <ostream>
#include <string>

#include "cfront/plan.h"
#include "cfront/plan_options.h"

namespace cfront {

// Fills plan, or writes "FILE:LINE:COL: error: ..." lines to errors (the
// parser's own diagnostics or the construct refused) and returns false.
// The parser and the walks recurse as deep as the source's expressions
// nest, on the calling thread: call it on a thread with a large stack
// (zel/support/large_stack.h), as c2zel does, and with LIBCLANG_NOTHREADS=1
// in the environment, which makes libclang parse on the calling thread; a
// program sets it in its main, before it starts any thread.
bool makePlan(const std::string& sourcePath, const Options& options, Plan& plan,
              std::ostream& errors);

// The same for a source held in memory: source is the text of the file
// sourcePath names (in messages and as the parser's main file), which need
// not exist.
bool makePlanOfText(const std::string& sourcePath, std::string source, const Options& options, Plan& plan,
                    std::ostream& errors);

}  // namespace cfront
