// Failure reports shared by the whole tree library and the generator.
//
// Two kinds of failure stop the process. A check that bad input can trip
// (an over-long attribute, an undeclared type name) prints one line naming
// the failed condition and the source that holds it, and exits with status 1.
// An internal invariant that no input can break aborts, so that a debugger
// or a core dump shows where the program went wrong.
#pragma once

namespace zel {

// Ends the process with status; every fatal path of the library and the
// generator goes through here. A harness that runs the pipeline in-process
// may install a handler that leaves by other means (it must not return).
[[noreturn]] void exitProcess(int status);
using ExitHandler = void (*)(int status);
void setExitHandler(ExitHandler handler);

// A handler for the calling thread alone, tried before the process-wide one:
// a thread that works on one statement among others leaves that statement
// through it, and the thread that writes the output ends the process when it
// reaches that statement. It also receives ABORT_STATUS for an internal error.
void setThreadExitHandler(ExitHandler handler);
constexpr int ABORT_STATUS = -1;

// Runs before the process ends on a failure (an exit with a status, or an
// internal error), and before the process-wide handler; the module empties a
// partly written output file with it. Once set, the process ends at once,
// without running static destructors, since other threads may still be at
// work.
void setFailureCleanup(void (*cleanup)());

// Ends the process as an internal error does (after the cleanup).
[[noreturn]] void abortProcess();

// Prints "Error: check failed: EXPR (SOURCE)" on standard error, exits 1.
[[noreturn]] void inputCheckFailed(const char* expr, const char* source);

// Prints "Internal error: EXPR (SOURCE)" on standard error and aborts.
[[noreturn]] void invariantFailed(const char* expr, const char* source);

}  // namespace zel

#define ZEL_INPUT_CHECK(cond, source) \
  ((cond) ? (void)0 : ::zel::inputCheckFailed(#cond, source))
#define ZEL_INVARIANT(cond, source) \
  ((cond) ? (void)0 : ::zel::invariantFailed(#cond, source))
