// Writes the generated C file of large_c_input.h to standard output:
//   make_c_input STATEMENTS > large.c
// for timing the C chain by hand (adjoint-c large.c large_d.c, or its three
// stages one by one) and for the chain's benchmark.
#include <cstdlib>
#include <iostream>

#include "large_c_input.h"

int main(int argc, char** argv) {
  long statements = argc == 2 ? std::atol(argv[1]) : 0;
  if (statements <= large_c_input::LOCALS) {
    std::cerr << "usage: make_c_input STATEMENTS (more than " << large_c_input::LOCALS << ")\n";
    return 1;
  }
  std::ios::sync_with_stdio(false);
  large_c_input::largeFunction(std::cout, statements);
  return 0;
}
