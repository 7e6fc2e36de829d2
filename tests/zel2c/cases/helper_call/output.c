/* The derivative functions of source.c, written by zel2c. */
#define ad_GRAD_MAX 1
#include "ad_adj.h"
/* Forward declaration so energy_d can call this helper. d_u is the tangent of u and d_return
   receives the tangent of the result. */
static double sq_d(double u, const double *d_u, double *d_return);
double energy_d(double x, const double *ad_seed_x, double v, const double *d_v, int steps, double *d_return);

static double sq_d(double u, const double *d_u, double *d_return) { { double ad_r0; {
    double ad_loc_0;
    ad_loc_0 = u * u;
    /* The two partials of u * u are both u, so the tangent is u*d_u + u*d_u. For u = 3 and d_u = 1
       that gives 6. */
    ad_adj_axpy_2(d_return, u, d_u, u, d_u);
    ad_r0 = ad_loc_0;
} return ad_r0; } }

double energy_d(double x, const double *ad_seed_x, double v, const double *d_v, int steps, double *d_return)
{ double d_x[ad_GRAD_MAX];
    double e; double d_e[ad_GRAD_MAX]; ad_adj_axpy_copy(d_x, ad_seed_x); {
        ad_adj_axpy_0(d_e);
        e = 0.0;
    }
    /* A steps value of zero or less skips the body, and e stays 0.0. */
    while (steps-- > 0) {
        {
            double ad_loc_0, ad_loc_1;
            ad_loc_0 = 0.5 * v;
            ad_loc_1 = x + ad_loc_0;
            /* d_x is both input and output, and x is stored only after its tangent is built. */
            ad_adj_axpy_unrolled_2(d_x, 1.000000000000000e+00, d_x, 5.000000000000000e-01, d_v);
            x = ad_loc_1;
        }
        { double ad_c1; double d_ad_c1[ad_GRAD_MAX]; double ad_t2; double d_ad_t2[ad_GRAD_MAX]; double ad_c3; double d_ad_c3[ad_GRAD_MAX]; ad_c1 = sq_d(x, d_x, d_ad_c1); {
            double ad_loc_0;
            ad_loc_0 = v - x;
            /* x and d_x already hold this step's update, as both sq_d calls need. */
            ad_adj_axpy_2(d_ad_t2, 1.000000000000000e+00, d_v, -1.000000000000000e+00, d_x);
            ad_t2 = ad_loc_0;
        } ad_c3 = sq_d(ad_t2, d_ad_t2, d_ad_c3); {
            double ad_loc_0, ad_loc_1, ad_loc_2;
            ad_loc_0 = e + ad_c1;
            ad_loc_1 = 2.0 * ad_c3;
            ad_loc_2 = ad_loc_0 + ad_loc_1;
            ad_adj_axpy_unrolled_3(d_e, 1.000000000000000e+00, d_e, 1.000000000000000e+00, d_ad_c1, 2.000000000000000e+00, d_ad_c3);
            e = ad_loc_2;
        } }
    }
    { double ad_r4; {
        ad_adj_axpy_copy(d_return, d_e);
        ad_r4 = e;
    } return ad_r4; }
}
