/* Checks with_supplied_d (supplied_use.c, differentiated with
 * ad_GRAD_MAX = 1) against central differences of with_supplied, in the
 * direction of each input at a few points, and its value bit for bit. */
#include <math.h>
#include <stdio.h>

double with_supplied(double x, double y);
double with_supplied_d(double x, const double *d_x, double y, const double *d_y, double *d_return);

int main(void)
{
    static const double points[3][2] = {{0.3, -0.7}, {1.2, 0.4}, {-1.1, 1.5}};
    const double h = 1e-5;
    int p, k, failures = 0;
    for (p = 0; p < 3; p++) {
        for (k = 0; k < 2; k++) {
            double x = points[p][0], y = points[p][1], dx = k == 0, dy = k == 1, d;
            double fd = (with_supplied(x + h * dx, y + h * dy) - with_supplied(x - h * dx, y - h * dy)) / (2 * h);
            double v = with_supplied_d(x, &dx, y, &dy, &d);
            if (v != with_supplied(x, y) || !(fabs(d - fd) <= 1e-8 * (1 + fabs(fd)))) {
                printf("point %d, input %d: derivative %.17g, central difference %.17g\n", p, k, d, fd);
                failures++;
            }
        }
    }
    if (failures == 0)
        printf("the derivatives through the supplied helper agree\n");
    return failures > 0;
}
