/* norm_update: a[i] <- c*b[i] + a[i]/(n - i), returns sqrt(sum a[i]^2).
 * Direction 0 is d/dc, direction 1 d/da[0] (seeded on a[0]'s incoming value):
 *   d a[i] = (b[i], [i == 0] / n),  d return = sum a[i] * d a[i] / sqrt(s). */
#include <math.h>
#include <stdio.h>

double norm_update(int n, double *a, const double *b, double c);
double norm_update_d(int n, double *a, double *d_a, const double *b, const double *d_b, double c,
                     const double *d_c, double *d_return);

static int near(double a, double b) { return fabs(a - b) <= 1e-13 * (1.0 + fabs(b)); }

int main(void)
{
    enum { N = 3 };
    double a[N] = {0.5, -1.0, 2.0}, a_plain[N] = {0.5, -1.0, 2.0};
    const double b[N] = {1.5, 0.25, -0.5};
    const double c = 0.75;
    double d_a[2 * N] = {0.0, 1.0, 0.0, 0.0, 0.0, 0.0};
    const double d_b[2 * N] = {0.0};
    const double d_c[2] = {1.0, 0.0};
    double d_return[2];
    double value = norm_update_d(N, a, d_a, b, d_b, c, d_c, d_return);
    double plain = norm_update(N, a_plain, b, c);
    double s = 0.0, dc = 0.0;
    int i, bad = value != plain;
    for (i = 0; i < N; ++i) {
        s += a_plain[i] * a_plain[i];
        dc += a_plain[i] * b[i];
        bad |= a[i] != a_plain[i] || !near(d_a[2 * i], b[i]) || !near(d_a[2 * i + 1], i == 0 ? 1.0 / N : 0.0);
    }
    bad |= !near(d_return[0], dc / sqrt(s)) || !near(d_return[1], a_plain[0] / N / sqrt(s));
    if (bad) {
        printf("value %g (%g), d_return %g %g (%g %g)\n", value, plain, d_return[0], d_return[1], dc / sqrt(s),
               a_plain[0] / N / sqrt(s));
        return 1;
    }
    return 0;
}
