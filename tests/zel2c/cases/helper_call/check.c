/* energy(x, v, n): x_k = x + k v / 2, e = sum over k = 1..n of x_k^2 + 2 (v - x_k)^2.
 * d e / d x = sum 2 x_k - 4 (v - x_k);  d e / d v = sum 2 x_k k/2 + 4 (v - x_k)(1 - k/2).
 * The seed of x, which the body writes, must stay as it was. */
#include <math.h>
#include <stdio.h>

double energy(double x, double v, int steps);
double energy_d(double x, const double *ad_seed_x, double v, const double *d_v, int steps, double *d_return);

static int near(double a, double b) { return fabs(a - b) <= 1e-12 * (1.0 + fabs(b)); }

int main(void)
{
    const double x = 0.3, v = -1.1;
    const int n = 4;
    const double one = 1.0, zero = 0.0;
    double seed = 1.0, dx, dv, ex = 0.0, ev = 0.0;
    int k;
    double value = energy_d(x, &seed, v, &zero, n, &dx);
    energy_d(x, &zero, v, &one, n, &dv);
    for (k = 1; k <= n; ++k) {
        double xk = x + 0.5 * k * v;
        ex += 2.0 * xk - 4.0 * (v - xk);
        ev += 2.0 * xk * 0.5 * k + 4.0 * (v - xk) * (1.0 - 0.5 * k);
    }
    if (value != energy(x, v, n) || seed != 1.0 || !near(dx, ex) || !near(dv, ev)) {
        printf("value %g (%g), seed %g, d/dx %g (%g), d/dv %g (%g)\n", value, energy(x, v, n), seed, dx, ex, dv, ev);
        return 1;
    }
    return 0;
}
