/* Runs f and f_d of source.c with the same counter and compares the calls
 * made, the values and the derivative. With n = 2 the calls return 3, 4,
 * 5, 6 and 7 in turn, so f(x) = (3x + 2x) * 2.5 - x / 6 + 7, whose
 * derivative is 12.5 - 1/6. */
#include <math.h>
#include <stdio.h>

static int calls;

int counted(int k) { return k + ++calls; }

double f(double x, int n);
double f_d(double x, const double *d_x, int n, double *d_return);

int main(void)
{
    const double x = 1.5;
    calls = 0;
    const double value = f(x, 2);
    const int callsOfF = calls;
    calls = 0;
    const double d_x[1] = {1.0};
    double d_f[1] = {0.0};
    const double valueOfF_d = f_d(x, d_x, 2, d_f);
    const double expected = 12.5 - 1.0 / 6.0;
    if (callsOfF != 5 || calls != callsOfF || valueOfF_d != value || fabs(d_f[0] - expected) > 1e-12) {
        fprintf(stderr, "f made %d calls and gave %.17g; f_d made %d calls and gave %.17g, derivative %.17g"
                        " (expected %.17g)\n", callsOfF, value, calls, valueOfF_d, d_f[0], expected);
        return 1;
    }
    return 0;
}
