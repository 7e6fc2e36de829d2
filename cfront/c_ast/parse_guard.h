// The one-line end of a parse that Clang cannot finish.
//
// Clang recurses as deep as the source nests, so a deep enough input
// overflows the stack inside the parser, and Clang's out-of-memory handler
// writes "LLVM ERROR: out of memory" and aborts; either would end the
// program by a signal after Clang's crash report. While a ParseGuard lives,
// what Clang writes to standard error is held back, and a SIGSEGV or SIGBUS
// (handled on a stack of its own, since the thread's may be the one used
// up), a SIGABRT, SIGFPE or SIGILL, or an operator new that finds no
// memory ends the program with one line,
// "FILE: error: ...", and exit status 1. When the guard ends normally, what
// Clang wrote is passed on and the signals are handled as before. The
// signals and standard error are the process's: one guard lives at a time.
#pragma once

#include <string>

namespace cfront {

class ParseGuard {
 public:
  // path: the file named in the line.
  explicit ParseGuard(const std::string& path);
  ~ParseGuard();
  ParseGuard(const ParseGuard&) = delete;
  ParseGuard& operator=(const ParseGuard&) = delete;
};

}  // namespace cfront
