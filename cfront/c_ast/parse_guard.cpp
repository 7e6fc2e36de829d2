// The guard around Clang's parse (parse_guard.h).
//
// The handlers run after the parser ran out of stack or memory (a signal,
// or operator new that finds none), so they only make async-signal-safe
// calls on what was prepared before the parse: the three lines, the
// descriptor of the held text, the saved standard error.
#include "cfront/c_ast/parse_guard.h"

#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "cfront/chain_failure.h"

namespace cfront {
namespace {

constexpr int SIGNALS[] = {SIGSEGV, SIGBUS, SIGABRT, SIGFPE, SIGILL};
constexpr int SIGNAL_COUNT = sizeof SIGNALS / sizeof SIGNALS[0];

// A line the handlers write, made before the parse in storage of its own,
// which no allocation of the program's touches (a fuzz target releases the
// heap blocks of each input); a path too long for it is cut.
struct Line {
  char text[4352];
  void set(const std::string& path, const char* words) {
    std::snprintf(text, sizeof text, "%s: error: %s\n", path.c_str(), words);
  }
};

struct Guarded {
  Line outOfMemory, outOfStack, crashed;
  std::FILE* held = nullptr;  // what Clang writes to standard error
  int savedStderr = -1;
  struct sigaction before[SIGNAL_COUNT];
  stack_t stackBefore;
  std::new_handler newHandlerBefore = nullptr;
};

Guarded guarded;
// The handler's own stack: a stack overflow leaves none on the thread's.
alignas(16) char handlerStack[1 << 16];

// Whether the held text says memory ran out: LLVM's handler writes "LLVM
// ERROR: out of memory" before it aborts, and an allocation that throws
// ends in "terminate called after throwing an instance of
// 'std::bad_alloc'".
bool holds(const char* text, ssize_t size, const char* words) {
  const ssize_t n = static_cast<ssize_t>(std::strlen(words));
  for (ssize_t i = 0; i + n <= size; ++i)
    if (std::memcmp(text + i, words, n) == 0) return true;
  return false;
}

bool heldTextSaysOutOfMemory() {
  if (!guarded.held) return false;
  char text[4096];
  ssize_t n = pread(fileno(guarded.held), text, sizeof text, 0);
  return holds(text, n, "out of memory") || holds(text, n, "std::bad_alloc");
}

[[noreturn]] void endWith(const Line* line) {
  dup2(guarded.savedStderr, 2);
  ssize_t written = write(2, line->text, std::strlen(line->text));
  (void)written;  // nothing is left to tell if standard error fails
  _exit(1);
}

void endParse(int signal) {
  const Line* line = &guarded.crashed;
  if (signal == SIGSEGV || signal == SIGBUS) line = &guarded.outOfStack;
  if (signal == SIGABRT && heldTextSaysOutOfMemory()) line = &guarded.outOfMemory;
  endWith(line);
}

// An allocation of Clang's by operator new that fails.
void endParseOutOfMemory() { endWith(&guarded.outOfMemory); }

}  // namespace

ParseGuard::ParseGuard(const std::string& path) {
  guarded.outOfMemory.set(path, OUT_OF_MEMORY_WHILE_PARSING);
  guarded.outOfStack.set(path, "the C parser ran out of stack: the file nests too deeply");
  guarded.crashed.set(path, "the C parser crashed");
  std::fflush(stderr);
  guarded.savedStderr = dup(2);
  guarded.held = std::tmpfile();
  if (guarded.held) dup2(fileno(guarded.held), 2);
  stack_t own{};
  own.ss_sp = handlerStack;
  own.ss_size = sizeof handlerStack;
  sigaltstack(&own, &guarded.stackBefore);
  struct sigaction action {};
  action.sa_handler = endParse;
  action.sa_flags = SA_ONSTACK;
  sigemptyset(&action.sa_mask);
  for (int i = 0; i < SIGNAL_COUNT; ++i) sigaction(SIGNALS[i], &action, &guarded.before[i]);
  guarded.newHandlerBefore = std::set_new_handler(endParseOutOfMemory);
}

ParseGuard::~ParseGuard() {
  std::set_new_handler(guarded.newHandlerBefore);
  for (int i = 0; i < SIGNAL_COUNT; ++i) sigaction(SIGNALS[i], &guarded.before[i], nullptr);
  sigaltstack(&guarded.stackBefore, nullptr);
  dup2(guarded.savedStderr, 2);
  close(guarded.savedStderr);
  if (!guarded.held) return;
  // What Clang wrote without failing goes on to standard error.
  std::rewind(guarded.held);
  char text[4096];
  for (std::size_t n; (n = std::fread(text, 1, sizeof text, guarded.held)) > 0;) std::fwrite(text, 1, n, stderr);
  std::fclose(guarded.held);
  guarded.held = nullptr;
}

}  // namespace cfront
