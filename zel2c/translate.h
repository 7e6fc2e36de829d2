// The whole run of zel2c: GENERATED's blocks into SOURCE's bodies.
//
// It reads GENERATED (return bindings, blocks), checks that SOURCE is the
// file c2zel read (its hash), makes the same plan c2zel made with the
// functions and parser arguments the bindings carry, checks that there is
// one block per statement, prints every block into its place and writes
// OUTPUT only when all of that succeeded.
#pragma once

#include <ostream>
#include <string>

namespace zel2c {

struct Paths {
  std::string source;     // SOURCE.c
  std::string generated;  // GENERATED.zel
  std::string output;     // OUTPUT.c
};

// Throws Error for every fault zel2c finds itself. Returns false when the C
// front end refused SOURCE, after it wrote its messages to errors.
bool translate(const Paths& paths, std::ostream& errors);

}  // namespace zel2c
