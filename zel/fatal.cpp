// The messages that end the process; see fatal.h.
#include "fatal.h"

#include <unistd.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "messages.h"

namespace zel {

namespace {

ExitHandler exitHandler = nullptr;
thread_local ExitHandler threadExitHandler = nullptr;
void (*failureCleanup)() = nullptr;
const char* programName = "adjoint";
std::atomic<bool> outOfMemoryMet{false};

// Writes straight to the descriptor, because outOfMemory must report without allocating. A short
// write continues with the remaining bytes; an error or a zero count gives up.
void writeAll(const char* text) {
  size_t size = std::strlen(text);
  while (size > 0) {
    ssize_t n = ::write(STDERR_FILENO, text, size);
    if (n <= 0) return;
    text += n;
    size -= static_cast<size_t>(n);
  }
}

// Formats twice: the first pass only measures, on a copy, since vsnprintf uses up its va_list. For
// "%s" with "abc" the length is 3, the buffer takes 4 bytes for the terminator, and the text is
// cut back to 3. An empty result or a format error gives an empty string.
std::string vformatted(const char* format, std::va_list args) {
  std::va_list again;
  va_copy(again, args);
  int length = std::vsnprintf(nullptr, 0, format, again);
  va_end(again);
  if (length <= 0) return std::string();
  std::string text(static_cast<size_t>(length) + 1, '\0');
  std::vsnprintf(&text[0], text.size(), format, args);
  text.resize(static_cast<size_t>(length));
  return text;
}

std::string formatted(const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  std::string text = vformatted(format, args);
  va_end(args);
  return text;
}

// The one sequence behind every message: flush what was printed before,
// print the message (or collect it, on a worker thread), flush it, exit.
[[noreturn]] void fail(std::FILE* stream, int status, const std::string& message) {
  std::fflush(stdout);
  writeMessage(stream, message);
  std::fflush(stream);
  exitProcess(status);
}

}  // namespace

// The thread handler comes first so that a worker, such as one in leaveScan, can throw its way out
// before the cleanup touches the output.
void exitProcess(int status) {
  if (threadExitHandler) threadExitHandler(status);
  if (failureCleanup) failureCleanup();
  if (exitHandler) exitHandler(status);
  if (failureCleanup) {
    // _Exit flushes no stdio streams, so they are flushed here.
    std::fflush(nullptr);
    std::_Exit(status);
  }
  std::exit(status);
}

void abortProcess() {
  if (threadExitHandler) threadExitHandler(ABORT_STATUS);
  if (failureCleanup) failureCleanup();
  std::abort();
}

// As the new-handler this must not return, or operator new would try the allocation again. Only
// the first thread sees false from the exchange and goes on; later ones stay parked.
void outOfMemory() {
  if (outOfMemoryMet.exchange(true))
    for (;;) ::pause();  // another thread is ending the process
  std::fflush(stdout);
  writeAll(programName);
  writeAll(": out of memory\n");
  if (failureCleanup) failureCleanup();
  std::_Exit(1);
}

void endRunOnOutOfMemory(const char* program) {
  // Only the pointer is kept, so the name must last as long as the process may report.
  programName = program;
  std::set_new_handler(outOfMemory);
}

void setExitHandler(ExitHandler handler) { exitHandler = handler; }
void setThreadExitHandler(ExitHandler handler) { threadExitHandler = handler; }
void setFailureCleanup(void (*cleanup)()) { failureCleanup = cleanup; }

// Goes to standard output, unlike fatalError, and the format must take exactly one string.
void moduleError(const char* format, const char* name) { fail(stdout, 1, formatted(format, name)); }

void fatalError(int status, const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  std::string message = vformatted(format, args);
  va_end(args);
  fail(stderr, status, message);
}

void cannotOpenForReading(const char* name) {
  moduleError("Module error: cannot open %s for reading", name);
}

void notZelText() { fatalError(1, "Error: incorrect ZEL text format\n"); }

void undefinedTypeName(const char* name) {
  fatalError(1, "The typename %s has not been defined!\n", name);
}

}  // namespace zel
