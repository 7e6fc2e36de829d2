// The messages that end the process; see fatal.h.
#include <zel/support/fatal.h>

#include <unistd.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include <zel/support/message_form.h>
#include <zel/support/messages.h>

namespace zel {

namespace {

// Ends the process for every kind of fatal error. The error functions build a message in the
// classic or the located form, as locatedMessages() says, and pass it to fail, which writes it and
// calls exitProcess. There the thread's own handler runs first, then the cleanup, then the
// process-wide handler. Running out of memory takes a separate path that writes straight to the
// error descriptor and skips the exit handlers. The process-wide settings are plain globals
// without a lock, so they must be set before other threads can fail.
ExitHandler exitHandler = nullptr;
thread_local ExitHandler threadExitHandler = nullptr;
void (*failureCleanup)() = nullptr;
bool moduleToStandardError = false;
std::atomic<bool> outOfMemoryMet{false};

void writeAll(const char* text) {
  size_t size = std::strlen(text);
  while (size > 0) {
    ssize_t n = ::write(STDERR_FILENO, text, size);
    // A write may take only part of the text, so the loop goes on from where it stopped; on an
    // error it gives up, having nowhere left to report it.
    if (n <= 0) return;
    text += n;
    size -= static_cast<size_t>(n);
  }
}

// The located form of the out-of-memory line, made without allocating:
// "PROGRAM: FILE:LINE:COL: error: out of memory", the place being the
// statement the thread works on, or the input.
void writeLocatedOutOfMemory() {
  Place place = currentPlace();
  char where[64] = "";
  if (place.file && place.line > 0 && place.column > 0)
    std::snprintf(where, sizeof where, ":%ld:%ld", place.line, place.column);
  else if (place.file && place.line > 0)
    std::snprintf(where, sizeof where, ":%ld", place.line);
  writeAll(programName());
  writeAll(": ");
  if (place.file) {
    writeAll(place.file);
    writeAll(where);
    writeAll(": ");
  }
  writeAll("error: out of memory\n");
}

std::string vformatted(const char* format, std::va_list args) {
  std::va_list again;
  // An argument list can be walked only once, so the copy serves for measuring and the original
  // for writing.
  va_copy(again, args);
  int length = std::vsnprintf(nullptr, 0, format, again);
  va_end(again);
  if (length <= 0) return std::string();
  // One byte more than the length, for the NUL that vsnprintf adds: "abc" needs four, and the
  // resize drops the last.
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

// The text of a classic message as the located form shows it: one line,
// without the newline and a leading "Error: ".
std::string locatedText(std::string text) {
  while (!text.empty() && text.back() == '\n') text.pop_back();
  // A text shorter than seven characters just fails to match, so no length test is needed.
  if (text.compare(0, 7, "Error: ") == 0) text.erase(0, 7);
  return text;
}

}  // namespace


void exitProcess(int status) {
  // A handler that returns lets the exit go on; one that leaves by a throw or a jump keeps the
  // process running, with no cleanup done.
  if (threadExitHandler) threadExitHandler(status);
  if (failureCleanup) failureCleanup();
  if (exitHandler) exitHandler(status);
  if (failureCleanup) {
    // _Exit runs no static destructors or atexit functions and need not flush, so open streams are
    // flushed by hand.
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

void outOfMemory() {
  // The first caller gets false and goes on; later ones get true and sleep, so the message appears
  // once.
  if (outOfMemoryMet.exchange(true))
    for (;;) ::pause();  // another thread is ending the process
  std::fflush(stdout);
  if (locatedMessages()) {
    writeLocatedOutOfMemory();
  } else {
    writeAll(programName());
    writeAll(": out of memory\n");
  }
  if (failureCleanup) failureCleanup();
  std::_Exit(1);
}

void endRunOnOutOfMemory(const char* program) {
  setProgramName(program);
  // operator new repeats its handler until memory turns up, which outOfMemory ends by not
  // returning. Code that calls malloc must call outOfMemory itself.
  std::set_new_handler(outOfMemory);
}

void setExitHandler(ExitHandler handler) { exitHandler = handler; }
void setThreadExitHandler(ExitHandler handler) { threadExitHandler = handler; }
void setFailureCleanup(void (*cleanup)()) { failureCleanup = cleanup; }

void moduleError(const char* format, const char* name) {
  // The format must have exactly one %s, for the name.
  fail(moduleToStandardError ? stderr : stdout, 1, formatted(format, name));
}

void moduleMessagesToStandardError(bool yes) { moduleToStandardError = yes; }

void fileError(const char* classicFormat, const char* name, const char* text, int error) {
  // moduleError does not return, so what follows builds only the located form; the classic one
  // leaves out text and error.
  if (!locatedMessages()) moduleError(classicFormat, name);
  Place place;
  place.file = name;
  std::string message = text;
  if (error != 0) message += std::string(": ") + std::strerror(error);
  fail(stderr, 1, locatedLine(Severity::Error, place, message));
}

void inputError(const char* position, const char* classic, const std::string& located) {
  if (!locatedMessages()) fail(stderr, 1, classic);
  fail(stderr, 1, locatedLine(Severity::Error, placeInInput(position), located));
}

void fatalError(int status, const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  std::string message = vformatted(format, args);
  va_end(args);
  // The classic prefix and newline are stripped before locatedLine builds its own line around the
  // text.
  if (locatedMessages()) message = locatedLine(Severity::Error, currentPlace(), locatedText(message));
  fail(stderr, status, message);
}

void fatalLine(const std::string& line) { fail(stderr, 1, line); }

void cannotOpenForReading(const char* name, int error) {
  fileError("Module error: cannot open %s for reading", name, "cannot open for reading", error);
}

void notZelText(const char* position) {
  inputError(position, "Error: incorrect ZEL text format\n", "incorrect ZEL text format");
}

void undefinedTypeName(const char* name) {
  fatalError(1, "The typename %s has not been defined!\n", name);
}

}  // namespace zel
