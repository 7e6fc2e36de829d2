/* The derivative functions of source.c, written by zel2c. */
#define ad_GRAD_MAX 1
#include "ad_adj.h"
double poly_d(double x, const double *d_x, double y, const double *d_y, double *d_return);

double poly_d(double x, const double *d_x, double y, const double *d_y, double *d_return)
{
    double t; double d_t[ad_GRAD_MAX]; {
        double ad_loc_0;
        ad_loc_0 = x * x;
        /* Both factors are x, so d_x enters twice with the coefficient x, which makes 2 * x * d_x. */
        ad_adj_axpy_2(d_t, x, d_x, x, d_x);
        t = ad_loc_0;
    }
    {
        double ad_loc_0, ad_loc_1, ad_loc_2;
        ad_loc_0 = t * y;
        ad_loc_1 = 3.0 * x;
        ad_loc_2 = ad_loc_0 + ad_loc_1;
        /* d_t is source and target here, and t is still the old value, so t may only be assigned
           afterwards. For x = 2, y = 4 the old t and d_t are both 4, and d/dx is 4 * 4 + 3 = 19. */
        ad_adj_axpy_n(3, d_t, y, (const double *)d_t, t, (const double *)d_y, 3.000000000000000e+00, (const double *)d_x);
        t = ad_loc_2;
    }
    {
        double ad_loc_0, ad_loc_1, ad_adj_0;
        ad_loc_0 = y / 2;
        ad_loc_1 = t - ad_loc_0;
        ad_adj_0 = -(1.000000000000000e+00 / 2);
        ad_adj_axpy_unrolled_2(d_t, 1.000000000000000e+00, d_t, ad_adj_0, d_y);
        t = ad_loc_1;
    }
    { double ad_r0; {
        ad_adj_axpy_copy(d_return, d_t);
        ad_r0 = t;
    } return ad_r0; }
}
