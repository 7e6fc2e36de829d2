/* Calls f and its derivative f_d (written by adjoint_differentiate) at
 * x = 2, y = 0.5 with the two directions d_x = (1, 0), d_y = (0, 1), so
 * d_return is the gradient (6 x y, 3 x^2 + 1) = (6, 13). */
#include <stdio.h>

double f(double x, double y);
double f_d(double x, const double *d_x, double y, const double *d_y, double *d_return);

int main(void)
{
    const double d_x[2] = {1.0, 0.0};
    const double d_y[2] = {0.0, 1.0};
    double d_f[2] = {-1.0, -1.0};
    const double value = f_d(2.0, d_x, 0.5, d_y, d_f);
    printf("f %g f_d %g gradient %g %g\n", f(2.0, 0.5), value, d_f[0], d_f[1]);
    return 0;
}
