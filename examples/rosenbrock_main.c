/* Prints the value and the gradient of the Rosenbrock function at one
 * point, from rosenbrock_d (adjoint-c rosenbrock.c rosenbrock_d.c
 * --grad-max 3): three directions, seeded with the unit vectors, give the
 * three partial derivatives in one call. */
#include <stdio.h>

double rosenbrock(const double *x, int n);
double rosenbrock_d(const double *x, const double *d_x, int n, double *d_return);

int main(void)
{
    double x[3] = {0.5, 1.0, 1.5};
    /* d_x[i * 3 + k]: direction k of x[i]; direction k is the unit vector e_k */
    double d_x[3 * 3] = {1.0, 0.0, 0.0,
                         0.0, 1.0, 0.0,
                         0.0, 0.0, 1.0};
    double d_f[3];
    double f = rosenbrock_d(x, d_x, 3, d_f);
    printf("f = %g (rosenbrock gives %g)\n", f, rosenbrock(x, 3));
    printf("gradient = (%g, %g, %g)\n", d_f[0], d_f[1], d_f[2]);
    return 0;
}
