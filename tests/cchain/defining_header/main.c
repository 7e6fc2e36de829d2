/* Links the library's helpers (from source.c) with damped_d: each is
 * defined once. d/dx (x e^-t) = e^-t and d/dt = -x e^-t, at x = 2, t = 0. */
#include <stdio.h>

int clamp_index(int i, int n);
double damped_d(double x, const double *d_x, double t, const double *d_t, double *d_return);

int main(void)
{
    const double one = 1.0, zero = 0.0;
    double by_x, by_t;
    const double f = damped_d(2.0, &one, 0.0, &zero, &by_x);
    damped_d(2.0, &zero, 0.0, &one, &by_t);
    if (f != 2.0 || by_x != 1.0 || by_t != -2.0 || clamp_index(5, 3) != 2) {
        printf("damped_d gives %g, %g, %g\n", f, by_x, by_t);
        return 1;
    }
    return 0;
}
