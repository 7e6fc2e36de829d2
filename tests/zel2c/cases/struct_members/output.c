/* The derivative functions of source.c, written by zel2c. */
#define ad_GRAD_MAX 1
#include "ad_adj.h"
struct spring { double k; double y[2]; int n; };
/* The gradients of struct spring's double members, y[i]'s starting at i * ad_GRAD_MAX. The int n
   carries no derivative and has no member here. */
struct d_spring { double k[ad_GRAD_MAX]; double y[2 * ad_GRAD_MAX]; };
double stretch_d(const struct spring *rest, struct spring *s, struct d_spring *d_s, double h, const double *d_h, double *d_return);
double energy_d(struct spring s, const struct d_spring *d_s, double *d_return);

double stretch_d(const struct spring *rest, struct spring *s, struct d_spring *d_s, double h, const double *d_h, double *d_return)
{
    {
        double ad_loc_0, ad_loc_1, ad_adj_0, ad_adj_1, ad_adj_2;
        ad_loc_0 = h * s->k;
        ad_loc_1 = ad_loc_0 * (rest->y[0]);
        /* rest has no gradient parameter, so its y[0] is a constant and enters only as a factor. */
        ad_adj_0 = (rest->y[0]);
        ad_adj_1 = h * ad_adj_0;
        ad_adj_2 = s->k * ad_adj_0;
        /* With h = 0.25, k = 0.8 and rest->y[0] = 1.5, d_h is weighted by 1.2 and d_s->k by 0.375. */
        ad_adj_axpy_2((&d_s->y[1 * ad_GRAD_MAX]), ad_adj_2, d_h, ad_adj_1, d_s->k);
        s->y[1] = ad_loc_1;
    }
    { double ad_r0; {
        ad_adj_axpy_copy(d_return, (&d_s->y[1 * ad_GRAD_MAX]));
        ad_r0 = s->y[1];
    } return ad_r0; }
}

double energy_d(struct spring s, const struct d_spring *d_s, double *d_return)
{
    { double ad_r1; {
        double ad_loc_0;
        ad_loc_0 = s.k * s.y[0];
        /* d_s->y is the start of the array, which is y[0]'s row. */
        ad_adj_axpy_2(d_return, s.y[0], d_s->k, s.k, d_s->y);
        ad_r1 = ad_loc_0;
    } return ad_r1; }
}
