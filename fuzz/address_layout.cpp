// Starting a fuzz target again with address randomisation off
// (address_layout.h).
#include "address_layout.h"

#include <sys/personality.h>
#include <unistd.h>

namespace fuzz {

void fixAddressLayout(char** argv) {
  int persona = personality(0xffffffff);
  if (persona == -1 || (persona & ADDR_NO_RANDOMIZE)) return;
  if (personality(static_cast<unsigned long>(persona) | ADDR_NO_RANDOMIZE) == -1) return;
  execv("/proc/self/exe", argv);  // returns only when it fails: the layout stays random
}

}  // namespace fuzz
