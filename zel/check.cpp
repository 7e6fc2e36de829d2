// Implementation of the two check reports; see check.h.
#include "check.h"

#include <cstdio>
#include <cstdlib>

#include "fatal.h"
#include "messages.h"

namespace zel {

void inputCheckFailed(const char* expr, const char* source) {
  fatalError(1, "Error: check failed: %s (%s)\n", expr, source);
}

void invariantFailed(const char* expr, const char* source) {
  std::fflush(stdout);
  printMessage(stderr, "Internal error: %s (%s)\n", expr, source);
  abortProcess();
}

}  // namespace zel
