// --header FILE: the prototypes of the derivative functions adjoint-c
// wrote, for the programs that call them. The prototypes are the F_d
// headers of the plan, in source order, inside an include guard named
// after FILE (kernels_d.h: KERNELS_D_H) and extern "C" guards, so that C
// and C++ callers include the same file. ad_GRAD_MAX is not defined there:
// the derivative objects' length is the OUTPUT's, which a comment names.
#pragma once

#include <string>

#include "cfront/plan.h"

namespace adjoint_c {

std::string headerText(const cfront::Plan& plan, const std::string& headerPath, const std::string& outputName,
                       const std::string& gradMax);

// Writes the header whole or not at all; throws a cfront::ChainFailure
// when it cannot.
void writeHeader(const std::string& path, const std::string& text);

}  // namespace adjoint_c
