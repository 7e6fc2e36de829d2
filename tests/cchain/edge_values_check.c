/* Compares every function of edge_values.c with its F_d, bit for bit, at
 * inputs where an identity with 0 would change the value: both infinities,
 * a not-a-number, both zeros and 1 (not-a-numbers all count as one). Prints each difference; the exit
 * status is the number of them. */
#include <math.h>
#include <stdio.h>
#include <string.h>

#define ad_GRAD_MAX 1

double times_zero_plus_one(double x);
double plus_zero(double x);
double zero_plus(double x);
double zero_minus(double x);
double zero_over(double x);
double zero_times(double x, double y);
double add_zero(double x);
double times_zero_plus_one_d(double x, const double *d_x, double *d_return);
double plus_zero_d(double x, const double *d_x, double *d_return);
double zero_plus_d(double x, const double *d_x, double *d_return);
double zero_minus_d(double x, const double *d_x, double *d_return);
double zero_over_d(double x, const double *d_x, double *d_return);
double zero_times_d(double x, const double *d_x, double y, const double *d_y, double *d_return);
double add_zero_d(double x, const double *d_x, double *d_return);

struct OneArgument {
    const char *name;
    double (*f)(double);
    double (*f_d)(double, const double *, double *);
};

/* Bit for bit, except that any two not-a-numbers are alike: C does not say
 * which sign or payload an operation on them gives, and the compiler may
 * swap the operands of F's a + b and of F_d's alike. */
static int differs(double a, double b) { return !(isnan(a) && isnan(b)) && memcmp(&a, &b, sizeof a) != 0; }

int main(void)
{
    const struct OneArgument table[] = {
        {"times_zero_plus_one", times_zero_plus_one, times_zero_plus_one_d},
        {"plus_zero", plus_zero, plus_zero_d},
        {"zero_plus", zero_plus, zero_plus_d},
        {"zero_minus", zero_minus, zero_minus_d},
        {"zero_over", zero_over, zero_over_d},
        {"add_zero", add_zero, add_zero_d},
    };
    const double inputs[] = {INFINITY, -INFINITY, NAN, 0.0, -0.0, 1.0};
    const double seed = 1.0;
    int failures = 0;
    size_t i, k, m;
    for (i = 0; i < sizeof table / sizeof table[0]; i++)
        for (k = 0; k < sizeof inputs / sizeof inputs[0]; k++) {
            double d = 0.0;
            const double f = table[i].f(inputs[k]), f_d = table[i].f_d(inputs[k], &seed, &d);
            if (differs(f, f_d)) {
                printf("%s(%g): F %g, F_d %g\n", table[i].name, inputs[k], f, f_d);
                failures++;
            }
        }
    for (k = 0; k < sizeof inputs / sizeof inputs[0]; k++)
        for (m = 0; m < sizeof inputs / sizeof inputs[0]; m++) {
            double d = 0.0;
            const double f = zero_times(inputs[k], inputs[m]);
            const double f_d = zero_times_d(inputs[k], &seed, inputs[m], &seed, &d);
            if (differs(f, f_d)) {
                printf("zero_times(%g, %g): F %g, F_d %g\n", inputs[k], inputs[m], f, f_d);
                failures++;
            }
        }
    return failures;
}
