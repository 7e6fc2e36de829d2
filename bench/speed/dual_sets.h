// The dual-number columns of the speed benchmark, each defined in its own
// file (dual_ceres.cpp, dual_eigen.cpp, dual_adolc.cpp) and built only when
// its library's Debian package is installed (SPEED_HAVE_CERES and so on).
#pragma once

#include "kernel_set.h"

namespace speed {

// The library's F_d at grad directions, one of GRADS.
DerivativeSet ceresSet(int grad);
DerivativeSet eigenSet(int grad);
DerivativeSet adolcSet(int grad);

}  // namespace speed
