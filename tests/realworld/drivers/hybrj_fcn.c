/* The check of fcn_d of cminpack's hybrj example (sources/cminpack/
 * thybrjc.c): with iflag 1 the residuals of the Broyden tridiagonal system,
 * with iflag 2 the Jacobian the example writes by hand (9 x 9, column by
 * column), each as a function of x. */
#include "fd_check.h"

int fcn_d(void *p, int n, const double *x, const double *d_x, double *fvec, double *d_fvec, double *fjac,
          double *d_fjac, int ldfjac, int iflag);

static void residuals_d(const double *in, const double *d_in, double *out, double *d_out)
{
    double fjac[81], d_fjac[81];
    fcn_d(NULL, 9, in, d_in, out, d_out, fjac, d_fjac, 9, 1);
}

static void residuals(const double *in, double *out)
{
    double seed[9] = {0}, d_out[9];
    residuals_d(in, seed, out, d_out);
}

static void jacobian_d(const double *in, const double *d_in, double *out, double *d_out)
{
    double fvec[9], d_fvec[9];
    fcn_d(NULL, 9, in, d_in, fvec, d_fvec, out, d_out, 9, 2);
}

static void jacobian(const double *in, double *out)
{
    double seed[9] = {0}, d_out[81];
    jacobian_d(in, seed, out, d_out);
}

int main(void)
{
    double x[9];
    int k, differ = 0;
    for (k = 0; k < 9; k++) x[k] = -1.1 + 0.2 * k;
    differ += rw_check("fcn (residuals)", 9, 9, x, residuals, residuals_d);
    differ += rw_check("fcn (Jacobian)", 9, 81, x, jacobian, jacobian_d);
    return differ != 0;
}
