/* Calls scale_d (written by adjoint-c from scale.c with --grad-max 2) with
 * n = 3, x = (1, 2, 3), k = 0.5 in two directions: d_x = (1, 0, 0) with
 * d_k = 0, and d_x = 0 with d_k = 1. By hand: y = (0.5, 2, 4.5), r = 10;
 * dy/dx_0 = (k 2 x_0, 0, 0) = (1, 0, 0), dy/dk = x^2 = (1, 4, 9);
 * dr/dx_0 = 2 k x_0 + x_2 = 4, dr/dk = 14. */
#include <stdio.h>

double scale_d(double *y, double *d_y, const double *x, const double *d_x, int n, double k,
               const double *d_k, double *d_return);

int main(void)
{
    const double x[3] = {1.0, 2.0, 3.0};
    const double d_x[6] = {1.0, 0.0, 0.0, 0.0, 0.0, 0.0};
    const double d_k[2] = {0.0, 1.0};
    double y[3], d_y[6], d_r[2];
    const double r = scale_d(y, d_y, x, d_x, 3, 0.5, d_k, d_r);
    int i;
    printf("r %g dr %g %g\n", r, d_r[0], d_r[1]);
    for (i = 0; i < 3; ++i)
        printf("y[%d] %g dy %g %g\n", i, y[i], d_y[2 * i], d_y[2 * i + 1]);
    return 0;
}
