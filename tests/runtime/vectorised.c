/* One call of a routine of ad_adj.h, picked by AD_ROUTINE, for
 * vectorised.cmake: compiled with optimisation, its sum must be a
 * vectorised loop that needs no run-time check for overlap. */
#include "ad_adj.h"

#if AD_ROUTINE == 2
void call(double *y, double a, const double *x, double b, const double *z)
{
    ad_adj_axpy_2(y, a, x, b, z);
}
#elif AD_ROUTINE == 32
void call(double *y, double a, const double *x, const double *z)
{
    ad_adj_axpy_32(y, a, x, a, z, a, x, a, z, a, x, a, z, a, x, a, z, a, x, a, z, a, x, a, z, a, x, a, z,
                   a, x, a, z, a, x, a, z, a, x, a, z, a, x, a, z, a, x, a, z, a, x, a, z, a, x, a, z,
                   a, x, a, z, a, x, a, z);
}
#else
void call(double *y, double a, const double *x)
{
    ad_adj_axpy_n(2, y, a, x, a, y);
}
#endif
