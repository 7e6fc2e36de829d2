// Messages that end the process.
//
// Each message has its classic text and a located one (message_form.h); the
// form chosen for the run decides which is written. In the located form
// every message goes to standard error and names the place it is about.
//
// Every failure that stops a run is written by one of the functions below,
// so each text is spelled in one place, and every exit passes through
// exitProcess, which a harness that runs the pipeline in-process may
// redirect. Each message first flushes standard output, so it follows
// whatever the program has printed, and is flushed itself before the exit.
#pragma once

#include <string>

namespace zel {

// Ends the process with status; every fatal path of the library, the
// generator and the viewer goes through here. A harness that runs the
// pipeline in-process may install a handler that leaves by other means (it
// must not return).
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

// Ends the process when memory cannot be had, from any thread: the line
// "PROGRAM: out of memory" on standard error (located: "PROGRAM: FILE:LINE:
// COL: error: out of memory", the place as fatalError names it), the
// failure cleanup (which empties an output), exit status 1. It allocates
// nothing, and a second thread that runs out meanwhile waits for the first
// to end the process.
[[noreturn]] void outOfMemory();
// Names the program in that line and in located messages (setProgramName;
// "adjoint" until set) and makes every allocation that fails (operator new,
// on any thread) end the run by it.
void endRunOnOutOfMemory(const char* program);

// A message of the module driver: format, filled with name, on standard
// output exactly as given (most of these texts have no newline); exit 1.
// While standard output carries a module's output, these go to standard
// error instead.
[[noreturn]] void moduleError(const char* format, const char* name);
void moduleMessagesToStandardError(bool yes);

// A file that cannot be used: the classic module error (format filled with
// name), or "NAME: error: TEXT: REASON", REASON the system's text for error
// (none when error is 0); exit 1.
[[noreturn]] void fileError(const char* classicFormat, const char* name, const char* text, int error);

// A fatal error about a position in the input text (null: the input as a
// whole): classic on standard error as given (with its newline), or the
// located text with the position's line and column; exit 1.
[[noreturn]] void inputError(const char* position, const char* classic, const std::string& located);

// A fatal error: the printf-style message on standard error (the format
// carries its newline); exit with status. Located, it names the place the
// thread works on, its text without a leading "Error: ".
[[noreturn]] void fatalError(int status, const char* format, ...) __attribute__((format(printf, 2, 3)));

// A message given whole (with its newline) on standard error; exit 1.
[[noreturn]] void fatalLine(const std::string& line);

// The texts more than one part of the system writes.
// "Module error: cannot open NAME for reading" (module error, no newline);
// error is the errno of the failure.
[[noreturn]] void cannotOpenForReading(const char* name, int error);
// "Error: incorrect ZEL text format" (standard error, exit 1), about the
// word at position when known.
[[noreturn]] void notZelText(const char* position = nullptr);
// "The typename NAME has not been defined!" (standard error, exit 1).
[[noreturn]] void undefinedTypeName(const char* name);

}  // namespace zel
