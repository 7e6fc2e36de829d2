// The C program --check compiles and runs: SOURCE.c itself (included, so
// that static functions can be called too), the prototypes of the F_d, and
// for every checked function two wrappers that see it as a map from inputs
// to outputs (check_points.h): one calls F, the other F_d with the seeds of
// up to ad_GRAD_MAX inputs at once, one unit direction per component. For
// each point it reads and each input, the program writes one line of the
// results file: the input's index, then per output the derivative by
// extrapolated central differences of F (Ridders' method: central
// differences for a shrinking step, extrapolated to a step of zero), that
// reference's estimated error, and F_d's derivative. Comparing is
// adjoint-c's business (comparison.h), not the program's.
//
// The reference's error is the larger change between the tableau's last
// estimates (Ridders' own estimate) plus the rounding of the differences,
// ROUNDING_FACTOR * DBL_EPSILON * |F| / h at the smallest step used: when F
// is large beside its change over a step (ill-conditioned differences),
// that rounding, not the derivative code, decides how well the two can
// agree, and the error says so.
#pragma once

#include <string>
#include <vector>

#include "check/check_points.h"
#include "check/derivative_signature.h"

namespace adjoint_c {

// The program's text; sourcePath as the compiler should find it. With
// reverse, the derivative versions are F_b (adjoint-c --reverse), whose
// rows of the Jacobian the program turns into F_d's columns.
std::string harnessSource(const std::string& sourcePath, const std::vector<DerivativeSignature>& sigs,
                          int gradMax, bool reverse);

// The line of the program's points file for one point of function index
// (its place in sigs).
std::string pointLine(std::size_t index, const DerivativeSignature& sig, const CheckPoint& point);

}  // namespace adjoint_c
