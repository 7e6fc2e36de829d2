/* The derivative functions of source.c, written by zel2c. */
#define ad_GRAD_MAX 2
#include "ad_adj.h"
double piece_d(double x, const double *d_x, int k, double *d_return);

double piece_d(double x, const double *d_x, int k, double *d_return)
{
    /* Each element of w has a row of ad_GRAD_MAX derivatives in one flat array: w[i]'s row starts
       at d_w + i * ad_GRAD_MAX, so 2 elements in 2 directions take 4 doubles. */
    double w[2]; double ad_stack_w[AD_ADJ_ON_STACK(2 * ad_GRAD_MAX)]; double *d_w = ad_adj_local(ad_stack_w, 2 * ad_GRAD_MAX);
    double z; double d_z[ad_GRAD_MAX]; {
        double ad_adj_0;
        ad_adj_0 = 1.000000000000000e+00;
        /* z starts as a constant, so its gradient is zero. It has to be set even so, because the
           block of w[1] reads d_z. */
        ad_adj_axpy_0(d_z);
        z = 2.0;
        (void)ad_adj_0;
    }
    {
        ad_adj_axpy_copy(d_w, d_x);
        w[0] = x;
    }
    {
        double ad_adj_0, ad_adj_1, ad_adj_2, ad_loc_0;
        ad_loc_0 = z * x;
        ad_adj_0 = 1.000000000000000e+00;
        ad_adj_1 = 0.000000000000000e+00;
        ad_adj_2 = 0.000000000000000e+00;
        ad_adj_2 = ad_adj_2 + z * ad_adj_0;
        ad_adj_1 = ad_adj_1 + x * ad_adj_0;
        /* The product rule, x * d_z + z * d_x: with z = 2, d_z = 0 and d_x = {1, 3}, w[1]'s row
           becomes {2, 6}. */
        ad_adj_axpy_n(2, (d_w + 1 * ad_GRAD_MAX), ad_adj_1, (const double *)d_z, ad_adj_2, (const double *)d_x);
        w[1] = ad_loc_0;
    }
    if (k > 0)
        {
            double ad_adj_0, ad_adj_1, ad_adj_2, ad_loc_0;
            ad_loc_0 = w[k - 1] - w[0];
            ad_adj_0 = 1.000000000000000e+00;
            ad_adj_1 = 0.000000000000000e+00;
            ad_adj_2 = 0.000000000000000e+00;
            ad_adj_2 = ad_adj_2 + -1.000000000000000e+00 * ad_adj_0;
            ad_adj_1 = ad_adj_1 + 1.000000000000000e+00 * ad_adj_0;
            /* k selects the row at run time: k = 2 gives {2, 6} - {1, 3} = {1, 3}, while k = 1
               subtracts row 0 from itself. */
            ad_adj_axpy_n(2, d_z, ad_adj_1, (const double *)(d_w + (k - 1) * ad_GRAD_MAX), ad_adj_2, (const double *)d_w);
            z = ad_loc_0;
        }
    else
        {
            double ad_adj_0, ad_adj_1, ad_loc_0;
            ad_loc_0 = -w[1];
            ad_adj_0 = 1.000000000000000e+00;
            ad_adj_1 = 0.000000000000000e+00;
            ad_adj_1 = ad_adj_1 + -1.000000000000000e+00 * ad_adj_0;
            ad_adj_axpy_n(1, d_z, ad_adj_1, (const double *)(d_w + 1 * ad_GRAD_MAX));
            z = ad_loc_0;
        }
    { double ad_r0; {
        /* The result leaves d_z and z before d_w is released. */
        ad_adj_axpy_copy(d_return, d_z);
        ad_r0 = z;
    } ad_adj_local_free(d_w, ad_stack_w); return ad_r0; }
}
