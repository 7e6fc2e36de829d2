// The Eigen column of the speed benchmark: the kernels over
// Eigen::AutoDiffScalar with a fixed-size vector of G derivatives.
#include <Eigen/Core>
#include <unsupported/Eigen/AutoDiff>

#include "dual_kernels.h"
#include "dual_sets.h"

namespace speed {
namespace {

template <int G>
struct EigenDual {
  using Vector = Eigen::Matrix<double, G, 1>;
  using T = Eigen::AutoDiffScalar<Vector>;
  static T make(double value, const double* seeds) {
    return T(value, Eigen::Map<const Vector>(seeds));
  }
  static double value(const T& t) { return t.value(); }
  static void derivatives(const T& t, double* out) {
    for (int k = 0; k < G; k++) out[k] = t.derivatives()[k];
  }
  static void prepare() {}
};

}  // namespace

DerivativeSet eigenSet(int grad) {
  switch (grad) {
    case 1: return DualWrappers<EigenDual<1>, 1>::set();
    case 4: return DualWrappers<EigenDual<4>, 4>::set();
    default: return DualWrappers<EigenDual<16>, 16>::set();
  }
}

}  // namespace speed
