// The generator's options, in one place: read once from the input's
// bindings (Adjoint::prepare), and handed whole to the generators of the
// worker threads (Adjoint::copyOptions).
#pragma once

#include "block_thresholds.h"
#include <zel/object/object.h>

struct GeneratorOptions {
  int noOptimize = 0;   // GRAD_NO_OPTIMIZE is 1: the blocks are not simplified
  int inlineGrad = 0;   // GRAD_INLINE is yes: gradients assembled in a loop
  int generateMPI = 0;  // AD_GENERATE_MPI is 1: the MPI start and end routines
  ZELString gradMaxName;  // the constant that bounds the inline loop
  int maxArity = -1;      // GRAD_MAX_ARITY: the largest K of ad_adj_axpy_K (-1: none)
  // Not from the input: where large blocks change form, for tests and
  // the fuzz target.
  BlockThresholds thresholds;
};
