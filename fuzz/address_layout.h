// A fixed address layout for the fuzz targets.
//
// The paths of a few parts depend on addresses (the hash table of a
// statement's large blocks, the tables the front end keys by the parser's
// nodes, the alignment of the input's memory), so a target runs with the
// address layout fixed: it starts itself again once, with address
// randomisation off. With one thread, the coverage of a corpus is then the
// same on every run, and a finding replays as it was found.
#pragma once

namespace fuzz {

// Called from LLVMFuzzerInitialize with its argv; returns only when the
// layout is fixed already or cannot be fixed (it then stays random).
void fixAddressLayout(char** argv);

}  // namespace fuzz
