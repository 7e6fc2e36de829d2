// Implementation of the two check reports; see check.h.
#include <zel/support/check.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <zel/support/fatal.h>
#include <zel/support/message_form.h>
#include <zel/support/messages.h>

namespace zel {

// Turns a failed check into the end of the process, by exit status 1 for bad input and by an abort
// for a broken invariant.
void inputCheckFailed(const char* expr, const char* source) {
  fatalError(1, "Error: check failed: %s (%s)\n", expr, source);
}

void invariantFailed(const char* expr, const char* source) {
  // An abort need not flush streams, so earlier output is written out here, ahead of the message.
  std::fflush(stdout);
  if (locatedMessages())
    writeMessage(stderr, locatedLine(Severity::Error, currentPlace(),
                                     std::string("internal error: ") + expr + " (" + source + ")"));
  else
    printMessage(stderr, "Internal error: %s (%s)\n", expr, source);
  abortProcess();
}

}  // namespace zel
