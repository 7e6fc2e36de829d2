/* A helper that supplied_use.c declares and calls, and its derivative
 * version, written by hand as a file differentiated separately would be:
 * ad_GRAD_MAX directions (AD_TEST_GRAD_MAX here), component k of d_x at
 * d_x[k]. */
#include <math.h>

double logistic(double x)
{
    return 1.0 / (1.0 + exp(-x));
}

double logistic_d(double x, const double *d_x, double *d_return)
{
    double v = logistic(x);
    int k;
    for (k = 0; k < AD_TEST_GRAD_MAX; k++)
        d_return[k] = v * (1.0 - v) * d_x[k];
    return v;
}
