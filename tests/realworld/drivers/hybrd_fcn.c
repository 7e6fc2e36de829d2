/* The check of fcn_d of cminpack's hybrd example (sources/cminpack/
 * thybrdc.c): the residuals of the Broyden tridiagonal system at two
 * points, one of them the example's starting point. */
#include "fd_check.h"

int fcn_d(void *p, int n, const double *x, const double *d_x, double *fvec, double *d_fvec, int iflag);

static void derivative(const double *in, const double *d_in, double *out, double *d_out)
{
    fcn_d(NULL, 9, in, d_in, out, d_out, 1);
}

static void values(const double *in, double *out)
{
    double seed[9] = {0}, d_out[9];
    derivative(in, seed, out, d_out);
}

int main(void)
{
    double start[9], other[9];
    int k, differ = 0;
    for (k = 0; k < 9; k++) {
        start[k] = -1.0;
        other[k] = -0.6 + 0.15 * k;
    }
    differ += rw_check("fcn at the start", 9, 9, start, values, derivative);
    differ += rw_check("fcn", 9, 9, other, values, derivative);
    return differ != 0;
}
