// Checks shared by the whole tree library and the generator.
//
// A check that bad input can trip (an over-long attribute, an attribute
// without '=') prints one line naming the failed condition and the source
// that holds it, and exits with status 1 (a fatal error, fatal.h). An
// internal invariant that no input can break aborts, so that a debugger or a
// core dump shows where the program went wrong.
#pragma once

namespace zel {

// Prints "Error: check failed: EXPR (SOURCE)" on standard error, exits 1.
[[noreturn]] void inputCheckFailed(const char* expr, const char* source);

// Prints "Internal error: EXPR (SOURCE)" on standard error and aborts.
[[noreturn]] void invariantFailed(const char* expr, const char* source);

}  // namespace zel

#define ZEL_INVARIANT(cond, source) \
  ((cond) ? (void)0 : ::zel::invariantFailed(#cond, source))
