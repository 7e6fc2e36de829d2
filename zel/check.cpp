// Implementation of the two check reports; see check.h.
#include "check.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "fatal.h"
#include "message_form.h"
#include "messages.h"

namespace zel {

void inputCheckFailed(const char* expr, const char* source) {
  fatalError(1, "Error: check failed: %s (%s)\n", expr, source);
}

void invariantFailed(const char* expr, const char* source) {
  // Aborting need not flush stdio buffers, so without this, text already printed could be lost;
  // inputCheckFailed gets the same flush through fail. A worker's thread handler receives
  // ABORT_STATUS from abortProcess and can leave before the abort.
  std::fflush(stdout);
  if (locatedMessages())
    writeMessage(stderr, locatedLine(Severity::Error, currentPlace(),
                                     std::string("internal error: ") + expr + " (" + source + ")"));
  else
    printMessage(stderr, "Internal error: %s (%s)\n", expr, source);
  abortProcess();
}

}  // namespace zel
