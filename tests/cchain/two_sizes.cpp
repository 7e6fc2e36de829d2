// Two gradient sizes of one function in one program, called from C++: dot
// differentiated with ad_GRAD_MAX = 1 as dot_d1 and with ad_GRAD_MAX = 3 as
// dot_d3 (--suffix), each declared by the header adjoint-c wrote for it
// (--header), whose extern "C" guards let this C++ file link the C code.
#include "dot_d1.h"
#include "dot_d3.h"

#include <cstdio>

int main() {
  const double a[3] = {1.0, 2.0, 3.0}, b[3] = {4.0, 5.0, 6.0};
  const double zero[9] = {0};
  // d a / d t = e_0: d(a . b) = b[0].
  const double seed1[3] = {1.0, 0.0, 0.0};
  double d1[1];
  const double value1 = dot_d1(a, seed1, b, zero, 3, d1);
  // Three directions, e_0 to e_2 of a: d(a . b) = b.
  const double seed3[9] = {1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0};
  double d3[3];
  const double value3 = dot_d3(a, seed3, b, zero, 3, d3);
  if (value1 != 32.0 || value3 != 32.0 || d1[0] != 4.0 || d3[0] != 4.0 || d3[1] != 5.0 || d3[2] != 6.0) {
    std::printf("dot_d1: %g [%g], dot_d3: %g [%g %g %g]\n", value1, d1[0], value3, d3[0], d3[1], d3[2]);
    return 1;
  }
  return 0;
}
