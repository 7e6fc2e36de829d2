/* Calls f's reverse-mode version f_b (written by adjoint_differentiate
 * with REVERSE) at x = 2, y = 0.5 with the seed 1 of the result, so the
 * adjoints of x and y are the gradient (6 x y, 3 x^2 + 1) = (6, 13). */
#include <stdio.h>

double f_b(double x, double *x_b, double y, double *y_b, const double *ret_b);

int main(void)
{
    const double seed = 1.0;
    double x_b = 0.0, y_b = 0.0;
    const double value = f_b(2.0, &x_b, 0.5, &y_b, &seed);
    printf("f_b %g gradient %g %g\n", value, x_b, y_b);
    return 0;
}
