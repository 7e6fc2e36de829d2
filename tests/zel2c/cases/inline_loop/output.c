/* The derivative functions of source.c, written by zel2c. */
#define ad_GRAD_MAX 2
#include "ad_adj.h"
#include <math.h>
double norm_update_d(int n, double *a, double *d_a, const double *b, const double *d_b, double c, const double *d_c, double *d_return);

double norm_update_d(int n, double *a, double *d_a, const double *b, const double *d_b, double c, const double *d_c, double *d_return)
{
    double s; double d_s[ad_GRAD_MAX];
    int i; {
        int ad_i_0;
        for (ad_i_0 = 0; ad_i_0 < ad_GRAD_MAX; ad_i_0 += 1) {
            d_s[ad_i_0] = 0.000000000000000e+00;
        }
        s = 0.0;
    }
    for (i = 0; i < n; ++i) {
        {
            double ad_loc_0, ad_loc_1, ad_loc_2, ad_adj_0;
            int ad_i_0;
            ad_loc_0 = c * b[i];
            /* The divisor runs from n down to 1 inside the loop, so it never reaches zero. */
            ad_loc_1 = a[i] / (n - i);
            ad_loc_2 = ad_loc_0 + ad_loc_1;
            /* Partial of a[i] / (n - i) with respect to a[i]. For n = 3 it is 1/3, 1/2, then 1. */
            ad_adj_0 = 1.000000000000000e+00 / (n - i);
            for (ad_i_0 = 0; ad_i_0 < ad_GRAD_MAX; ad_i_0 += 1) {
                (d_a + i * ad_GRAD_MAX)[ad_i_0] = b[i] * d_c[ad_i_0] + c * (d_b + i * ad_GRAD_MAX)[ad_i_0] + ad_adj_0 * (d_a + i * ad_GRAD_MAX)[ad_i_0];
            }
            /* The row of d_a was rewritten in place from its incoming values, matching this
               overwrite of a[i]. */
            a[i] = ad_loc_2;
        }
        {
            double ad_loc_0, ad_loc_1;
            int ad_i_0;
            ad_loc_0 = a[i] * a[i];
            ad_loc_1 = s + ad_loc_0;
            for (ad_i_0 = 0; ad_i_0 < ad_GRAD_MAX; ad_i_0 += 1) {
                /* Both factors of a[i] * a[i] give the same term, hence the repeat. It needs the
                   new a[i] and the new row of d_a, so this block must follow the one above. */
                d_s[ad_i_0] = d_s[ad_i_0] + a[i] * (d_a + i * ad_GRAD_MAX)[ad_i_0] + a[i] * (d_a + i * ad_GRAD_MAX)[ad_i_0];
            }
            s = ad_loc_1;
        }
    }
    { double ad_r0; double ad_c1; double d_ad_c1[ad_GRAD_MAX]; double ad_p2; ad_c1 = sqrt(s); ad_p2 = 0.5 / ad_c1; {
        int ad_i_0;
        for (ad_i_0 = 0; ad_i_0 < ad_GRAD_MAX; ad_i_0 += 1) {
            /* Chain rule for the square root: with s = 4, ad_p2 is 0.5 / 2 = 0.25. */
            d_ad_c1[ad_i_0] = ad_p2 * d_s[ad_i_0];
        }
    } {
        ad_adj_axpy_copy(d_return, d_ad_c1);
        ad_r0 = ad_c1;
    } return ad_r0; }
}
