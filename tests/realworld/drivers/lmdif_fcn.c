/* The check of fcn_d of cminpack's lmdif example (sources/cminpack/
 * tlmdifc.c): the 15 residuals of the Bard fit, whose data points the
 * example passes behind its void * argument (a struct of the same layout
 * as the example's fcndata_t), at the example's starting point and
 * another. */
#include "fd_check.h"

typedef struct {
    int m;
    double *y;
} fcndata_t;

int fcn_d(void *p, int m, int n, const double *x, const double *d_x, double *fvec, double *d_fvec, int iflag);

static double y[15] = {1.4e-1, 1.8e-1, 2.2e-1, 2.5e-1, 2.9e-1, 3.2e-1, 3.5e-1, 3.9e-1,
                       3.7e-1, 5.8e-1, 7.3e-1, 9.6e-1, 1.34,   2.1,    4.39};

static void residuals_d(const double *in, const double *d_in, double *out, double *d_out)
{
    fcndata_t data = {15, y};
    fcn_d(&data, 15, 3, in, d_in, out, d_out, 1);
}

static void residuals(const double *in, double *out)
{
    double seed[3] = {0}, d_out[15];
    residuals_d(in, seed, out, d_out);
}

int main(void)
{
    double start[3] = {1.0, 1.0, 1.0}, other[3] = {0.08, 1.1, 2.3};
    int differ = 0;
    differ += rw_check("fcn", 3, 15, start, residuals, residuals_d);
    differ += rw_check("fcn", 3, 15, other, residuals, residuals_d);
    return differ != 0;
}
