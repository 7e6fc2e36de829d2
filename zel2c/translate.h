// The whole run of zel2c: GENERATED's blocks into SOURCE's bodies.
//
// It reads GENERATED (return bindings, blocks), checks that SOURCE is the
// file c2zel read (its hash), takes the plan c2zel made from the plan file
// when one is given and was made for this SOURCE with these options (with
// no parse of SOURCE at all), else makes the same plan c2zel made with the
// functions and parser arguments the bindings carry (on a thread of its own
// while the blocks of GENERATED are checked), checks that there is one
// block per statement, prints every block into its place and writes OUTPUT
// only when all of that succeeded.
#pragma once

#include <ostream>
#include <string>

namespace zel2c {

struct Paths {
  std::string source;     // SOURCE.c
  std::string generated;  // GENERATED.zel
  std::string output;     // OUTPUT.c
  std::string plan;       // --plan FILE: c2zel's plan of SOURCE; empty: none
};

// A plan file that cannot be used (missing, damaged, of another version,
// made for another source or with other options) gives one warning line on
// errors, and the plan is made from SOURCE as without it: the output is the
// same either way.
//
// Throws ChainFailure for every fault zel2c finds itself. Returns false when the C
// front end refused SOURCE, after it wrote its messages to errors. The
// blocks are printed by up to threads threads side by side (0: as many as
// the machine and the number of blocks make worth it, at most 8); the
// output is the same for every number.
bool translate(const Paths& paths, std::ostream& errors, int threads = 0);

}  // namespace zel2c
