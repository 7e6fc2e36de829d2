// Implementation of the two failure reports; see check.h.
#include "check.h"
#include "messages.h"

#include <cstdio>
#include <cstdlib>

namespace zel {

namespace {
ExitHandler exitHandler = nullptr;
thread_local ExitHandler threadExitHandler = nullptr;
void (*failureCleanup)() = nullptr;
}

void exitProcess(int status) {
  if (threadExitHandler) threadExitHandler(status);
  if (failureCleanup) failureCleanup();
  if (exitHandler) exitHandler(status);
  if (failureCleanup) {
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

void setExitHandler(ExitHandler handler) { exitHandler = handler; }
void setThreadExitHandler(ExitHandler handler) { threadExitHandler = handler; }
void setFailureCleanup(void (*cleanup)()) { failureCleanup = cleanup; }

void inputCheckFailed(const char* expr, const char* source) {
  std::fflush(stdout);
  printMessage(stderr, "Error: check failed: %s (%s)\n", expr, source);
  exitProcess(1);
}

void invariantFailed(const char* expr, const char* source) {
  std::fflush(stdout);
  printMessage(stderr, "Internal error: %s (%s)\n", expr, source);
  abortProcess();
}

}  // namespace zel
