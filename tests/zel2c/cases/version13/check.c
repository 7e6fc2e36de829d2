/* poly(x, y) = x*x*y + 3x - y/2: d/dx = 2xy + 3, d/dy = x*x - 1/2. */
#include <math.h>
#include <stdio.h>

double poly(double x, double y);
double poly_d(double x, const double *d_x, double y, const double *d_y, double *d_return);

/* The bound is relative for large b and absolute near zero, where a purely relative one would be
   too strict. */
static int near(double a, double b) { return fabs(a - b) <= 1e-13 * (1.0 + fabs(b)); }

int main(void)
{
    const double x = 1.25, y = -0.75;
    const double one = 1.0, zero = 0.0;
    double dx, dy;
    /* One call gives one direction, so each partial derivative needs its own call with the seed 1
       on its variable and 0 on the other. */
    double value = poly_d(x, &one, y, &zero, &dx);
    poly_d(x, &zero, y, &one, &dy);
    if (value != poly(x, y) || !near(dx, 2.0 * x * y + 3.0) || !near(dy, x * x - 0.5)) {
        printf("value %g (%g), d/dx %g (%g), d/dy %g (%g)\n", value, poly(x, y), dx, 2.0 * x * y + 3.0, dy,
               x * x - 0.5);
        return 1;
    }
    return 0;
}
