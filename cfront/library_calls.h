// The C library's functions the chain knows beside the math table
// (intrinsics.h), by what a call of one means for the derivatives. A flag
// or constant of <math.h> (isnan, signbit, and the builtins that INFINITY,
// HUGE_VAL and NAN expand to) has derivative 0 and no side effect, so its
// call stays as written anywhere, whatever it reads. An output function
// (printf, fprintf) only reads its arguments' values, so a call of it as a
// statement of its own may print active values.
#pragma once

#include <string>

namespace cfront {

enum class LibraryCall { Unknown, FlagOrConstant, Output };

// What a function of the library of that name is (Unknown for any other).
LibraryCall libraryCall(const std::string& name);

}  // namespace cfront
