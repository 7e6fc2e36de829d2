// The Ceres column of the speed benchmark: the kernels over
// ceres::Jet<double, G>, whose value is a and whose G derivatives are v.
#include <ceres/jet.h>

#include "dual_kernels.h"
#include "dual_sets.h"

namespace speed {
namespace {

template <int G>
struct JetDual {
  using T = ceres::Jet<double, G>;
  static T make(double value, const double* seeds) {
    T t(value);
    for (int k = 0; k < G; k++) t.v[k] = seeds[k];
    return t;
  }
  static double value(const T& t) { return t.a; }
  static void derivatives(const T& t, double* out) {
    for (int k = 0; k < G; k++) out[k] = t.v[k];
  }
  static void prepare() {}
};

}  // namespace

DerivativeSet ceresSet(int grad) {
  switch (grad) {
    case 1: return DualWrappers<JetDual<1>, 1>::set();
    case 4: return DualWrappers<JetDual<4>, 4>::set();
    default: return DualWrappers<JetDual<16>, 16>::set();
  }
}

}  // namespace speed
