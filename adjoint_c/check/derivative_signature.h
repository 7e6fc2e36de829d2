// How --check calls a function F and its derivative version F_d: F's
// parameters as F_d's header in the plan (cfront/plan.h) lists them. The
// front end writes that header in one form (cfront/signature.h): each
// double parameter ("double x", "const double *a", "double *a") followed
// by its derivative object, passive parameters as written, and a last
// "double *d_return" for a double result. So the header alone tells what
// each parameter is, whatever the derivative objects are named.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "cfront/plan.h"

namespace adjoint_c {

// The most integer parameters a checked function may have.
constexpr std::size_t MAX_INTEGERS = 64;

enum class ParamRole {
  Integer,     // a passive whole number: int n, long steps, ...
  Scalar,      // double x (its derivative object a const double *)
  Array,       // double *a: read and written
  ConstArray,  // const double *a: only read
};

struct CheckedParam {
  std::string name;
  ParamRole role = ParamRole::Integer;
};

struct DerivativeSignature {
  std::string function;    // F
  std::string derivative;  // F_d, as the header names it
  std::string header;      // F_d's header, for its prototype
  bool returnsDouble = false;
  std::vector<CheckedParam> params;  // F's parameters, in order
  // Why F cannot be called by the check (a passive parameter that is not
  // a whole number, such as a pointer to int); empty when it can.
  std::string problem;
};

DerivativeSignature readDerivativeSignature(const cfront::Function& function);

}  // namespace adjoint_c
