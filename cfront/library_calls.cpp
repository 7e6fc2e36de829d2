// The names of the library functions the chain knows beside the math table
// (library_calls.h): both the standard names and the builtins that glibc's
// macros expand them to under Clang.
#include "cfront/library_calls.h"

#include <iterator>

namespace cfront {
namespace {

const char* const FLAGS_AND_CONSTANTS[] = {
    "isnan", "isinf", "isfinite", "isnormal", "signbit", "fpclassify",
    "__builtin_isnan", "__builtin_isinf", "__builtin_isinf_sign", "__builtin_isfinite",
    "__builtin_isnormal", "__builtin_signbit", "__builtin_fpclassify",
    "__builtin_inf", "__builtin_inff", "__builtin_infl",
    "__builtin_huge_val", "__builtin_huge_valf", "__builtin_huge_vall",
    "__builtin_nan", "__builtin_nanf", "__builtin_nanl",
};

const char* const OUTPUT[] = {"printf", "fprintf"};

bool oneOf(const std::string& name, const char* const* first, const char* const* last) {
  for (; first != last; ++first)
    if (name == *first) return true;
  return false;
}

}  // namespace

LibraryCall libraryCall(const std::string& name) {
  if (oneOf(name, std::begin(FLAGS_AND_CONSTANTS), std::end(FLAGS_AND_CONSTANTS))) return LibraryCall::FlagOrConstant;
  if (oneOf(name, std::begin(OUTPUT), std::end(OUTPUT))) return LibraryCall::Output;
  return LibraryCall::Unknown;
}

}  // namespace cfront
