/* The derivative function would call a helper that lib.h, as configured
 * here, defines with external linkage: refused. */
#define COMPILE_INLINE_STATIC
#include "lib.h"

double pick(const double *x, int i, int n)
{
    return 2.0 * x[clamp_index(i, n)];
}
