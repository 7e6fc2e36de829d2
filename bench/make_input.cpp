// Writes one generated large input to standard output:
//   make_input many|wide|deep|mixed SIZE [inline|noopt]
// for timing the generator by hand and for the checksums of the same-bytes test.
#include <cstdlib>
#include <cstring>
#include <iostream>

#include "large_inputs.h"

int main(int argc, char** argv) {
  using namespace large_inputs;
  if (argc < 3) {
    std::cerr << "usage: make_input many|wide|deep|mixed SIZE [inline|noopt]\n";
    return 1;
  }
  long size = std::atol(argv[2]);
  Variant variant = Variant::Plain;
  if (argc > 3 && std::strcmp(argv[3], "inline") == 0) variant = Variant::Inline;
  if (argc > 3 && std::strcmp(argv[3], "noopt") == 0) variant = Variant::NoSimplification;
  std::ios::sync_with_stdio(false);
  if (std::strcmp(argv[1], "many") == 0)
    manyStatements(std::cout, size, variant);
  else if (std::strcmp(argv[1], "wide") == 0)
    wideStatement(std::cout, size, variant);
  else if (std::strcmp(argv[1], "deep") == 0)
    deepStatement(std::cout, size, variant);
  else if (std::strcmp(argv[1], "mixed") == 0)
    mixedStatements(std::cout, size);
  else
    return 1;
  return 0;
}
