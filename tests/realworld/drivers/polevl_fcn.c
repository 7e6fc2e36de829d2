/* The check of polevl_d of Cephes (sources/cephes/polevl.c, a pointer
 * walking the coefficients): a polynomial of degree 4 in x and its five
 * coefficients, at two points. */
#include "fd_check.h"

double polevl_d(double x, const double *d_x, double *coef, double *d_coef, int N, double *d_return);

static void derivative(const double *in, const double *d_in, double *out, double *d_out)
{
    double coef[5], d_coef[5];
    memcpy(coef, in + 1, sizeof coef);
    memcpy(d_coef, d_in + 1, sizeof d_coef);
    out[0] = polevl_d(in[0], d_in, coef, d_coef, 4, d_out);
}

static void values(const double *in, double *out)
{
    double seed[6] = {0}, d_out[1];
    derivative(in, seed, out, d_out);
}

int main(void)
{
    const double at[6] = {0.7, 1.5, -0.25, 0.125, 2.0, -0.5};
    const double other[6] = {-1.3, 0.2, 0.4, -0.6, 0.8, 1.0};
    int differ = rw_check("polevl", 6, 1, at, values, derivative);
    differ += rw_check("polevl", 6, 1, other, values, derivative);
    return differ != 0;
}
