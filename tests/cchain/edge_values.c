/* Functions whose literal zeros meet infinities, not-a-numbers and signed
 * zeros: x * 0 is not 0 at an infinity or a not-a-number, x + 0 is not x at
 * -0, 0 - x is not -x at +0, 0 / x is not 0 at a zero. F_d must compute
 * exactly F's values there (edge_values_check.c), so no identity with 0 may
 * drop an operation F does. */
double times_zero_plus_one(double x) { return x * 0.0 + 1.0; }

double plus_zero(double x) { return x + 0.0; }

double zero_plus(double x) { return 0 + x; }

double zero_minus(double x) { return 0.0 - x; }

double zero_over(double x) { return 0. / x; }

double zero_times(double x, double y) { return 0e0 * x + y * 0x0p0; }

double add_zero(double x)
{
    double y = x;
    y += 0.0;
    return y;
}
