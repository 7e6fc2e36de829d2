// The ADOL-C column of the speed benchmark: the kernels over the tapeless
// adtl::adouble, whose number of directions is set at run time
// (adtl::setNumDir) and may change only while no adouble exists: a call at
// another number of directions than the last sets it before it makes its
// first adouble (setting it prints a warning, so not on every call).
#include <adolc/adtl.h>

#include "dual_kernels.h"
#include "dual_sets.h"

namespace speed {
namespace {

template <int G>
struct AdolcDual {
  using T = adtl::adouble;
  static T make(double value, const double* seeds) {
    T t(value);
    t.setADValue(seeds);
    return t;
  }
  static double value(const T& t) { return t.getValue(); }
  static void derivatives(const T& t, double* out) {
    const double* d = t.getADValue();
    for (int k = 0; k < G; k++) out[k] = d[k];
  }
  static void prepare() {
    static size_t directions = 0;
    if (directions == G) return;
    adtl::setNumDir(G);
    directions = G;
  }
};

}  // namespace

DerivativeSet adolcSet(int grad) {
  switch (grad) {
    case 1: return DualWrappers<AdolcDual<1>, 1>::set();
    case 4: return DualWrappers<AdolcDual<4>, 4>::set();
    default: return DualWrappers<AdolcDual<16>, 16>::set();
  }
}

}  // namespace speed
