// Implementation of the two failure reports; see check.h.
#include "check.h"

#include <cstdio>
#include <cstdlib>

namespace zel {

namespace {
ExitHandler exitHandler = nullptr;
}

void exitProcess(int status) {
  if (exitHandler) exitHandler(status);
  std::exit(status);
}

void setExitHandler(ExitHandler handler) { exitHandler = handler; }

void inputCheckFailed(const char* expr, const char* source) {
  std::fflush(stdout);
  std::fprintf(stderr, "Error: check failed: %s (%s)\n", expr, source);
  exitProcess(1);
}

void invariantFailed(const char* expr, const char* source) {
  std::fflush(stdout);
  std::fprintf(stderr, "Internal error: %s (%s)\n", expr, source);
  std::abort();
}

}  // namespace zel
