/* The check of fcn_d of cminpack's chkder example (sources/cminpack/
 * tchkderc.c): with iflag 1 the 15 residuals of the Bard fit, with iflag 2
 * the Jacobian the example writes by hand (15 x 3, with the error it plants
 * on purpose, which is no matter here: the derivative is of what the code
 * computes), at the example's point and another. */
#include "fd_check.h"

int fcn_d(void *p, int m, int n, const double *x, const double *d_x, double *fvec, double *d_fvec, double *fjac,
          double *d_fjac, int ldfjac, int iflag);

static void residuals_d(const double *in, const double *d_in, double *out, double *d_out)
{
    double fjac[45], d_fjac[45];
    fcn_d(NULL, 15, 3, in, d_in, out, d_out, fjac, d_fjac, 15, 1);
}

static void residuals(const double *in, double *out)
{
    double seed[3] = {0}, d_out[15];
    residuals_d(in, seed, out, d_out);
}

static void jacobian_d(const double *in, const double *d_in, double *out, double *d_out)
{
    double fvec[15], d_fvec[15];
    fcn_d(NULL, 15, 3, in, d_in, fvec, d_fvec, out, d_out, 15, 2);
}

static void jacobian(const double *in, double *out)
{
    double seed[3] = {0}, d_out[45];
    jacobian_d(in, seed, out, d_out);
}

int main(void)
{
    double example[3] = {0.92, 0.13, 0.54}, other[3] = {0.08, 1.1, 2.3};
    int differ = 0;
    differ += rw_check("fcn (residuals)", 3, 15, example, residuals, residuals_d);
    differ += rw_check("fcn (residuals)", 3, 15, other, residuals, residuals_d);
    differ += rw_check("fcn (Jacobian)", 3, 45, example, jacobian, jacobian_d);
    return differ != 0;
}
