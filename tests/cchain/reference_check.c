/* Checks the reference itself (reference.c) against derivatives worked out
 * by hand for two kernels of kernels.c, so that the kernel tests compare
 * with something known to be right:
 *   horner: p(x) = sum c_i x^i, dp/dx = sum i c_i x^(i-1), dp/dc_i = x^i;
 *   rotate2: v' = R(theta) v, dv'/dv = R(theta),
 *            dv'/dtheta = (-s v0 - c v1, c v0 - s v1).
 * Every input direction (unit vectors) and one mixed direction, with the
 * tolerance the kernel tests use. Also checks that a wrong derivative is
 * far outside it. Exit status 0 when all agree. */
#include <math.h>
#include <stdio.h>

#include "kernels_d.h"
#include "reference.h"

#define TOLERANCE 1e-8

static int failures = 0;

static void horner_values(const double *in, double *out)
{
    out[0] = horner(in, 5, in[5]);
}

static void rotate2_values(const double *in, double *out)
{
    double v[2];
    v[0] = in[0];
    v[1] = in[1];
    rotate2(v, in[2]);
    out[0] = v[0];
    out[1] = v[1];
}

static void expect(const char *what, int direction, int output, double reference, double error,
                   double exact)
{
    double scale = 1.0 + fabs(exact);
    if (fabs(reference - exact) > TOLERANCE * scale || error > 0.01 * TOLERANCE * scale) {
        printf("%s, direction %d, output %d: reference %.17g (error estimate %.3g), by hand %.17g\n",
               what, direction, output, reference, error, exact);
        failures++;
    }
}

/* The directional derivatives along the unit vectors and along mixed. */
static void check(const char *what, KernelValues f, int n_in, int n_out, const double *x,
                  const double *jacobian /* n_out x n_in, row major */, const double *mixed)
{
    double direction[8], derivative[REFERENCE_MAX_OUT], error[REFERENCE_MAX_OUT];
    int d, i, j;
    for (d = 0; d <= n_in; d++) {
        for (j = 0; j < n_in; j++)
            direction[j] = d < n_in ? (j == d) : mixed[j];
        reference_derivative(f, n_in, n_out, x, direction, 0.05, derivative, error);
        for (i = 0; i < n_out; i++) {
            double exact = 0.0;
            for (j = 0; j < n_in; j++)
                exact += jacobian[i * n_in + j] * direction[j];
            expect(what, d, i, derivative[i], error[i], exact);
        }
    }
}

static void check_horner(void)
{
    double x[6] = {0.7, -1.3, 2.1, 0.4, -0.9, 1.15}; /* c_0..c_4, x */
    double jacobian[6], mixed[6] = {0.3, -0.2, 0.5, 1.0, -0.7, 0.9};
    double t = x[5], power = 1.0, slope = 0.0;
    int i;
    for (i = 0; i < 5; i++) {
        jacobian[i] = power;
        if (i > 0)
            slope += i * x[i] * pow(t, i - 1);
        power *= t;
    }
    jacobian[5] = slope;
    check("horner", horner_values, 6, 1, x, jacobian, mixed);
}

static void check_rotate2(void)
{
    double x[3] = {0.8, -0.35, 0.6}; /* v0, v1, theta */
    double c = cos(x[2]), s = sin(x[2]);
    double jacobian[6] = {c, -s, -s * x[0] - c * x[1], s, c, c * x[0] - s * x[1]};
    double mixed[3] = {-0.4, 0.75, 1.2};
    check("rotate2", rotate2_values, 3, 2, x, jacobian, mixed);
}

/* The tolerance separates: a derivative off by one term of the sum must fail. */
static void check_wrong_is_caught(void)
{
    double x[6] = {0.7, -1.3, 2.1, 0.4, -0.9, 1.15};
    double direction[6] = {0, 0, 0, 0, 0, 1}, derivative[1], error[1];
    double wrong = -1.3 + 2.0 * 2.1 * 1.15 + 3.0 * 0.4 * 1.15 * 1.15; /* the x^3 term is missing */
    reference_derivative(horner_values, 6, 1, x, direction, 0.05, derivative, error);
    if (fabs(derivative[0] - wrong) <= TOLERANCE * (1.0 + fabs(wrong))) {
        printf("a wrong derivative %.17g is within the tolerance of the reference %.17g\n", wrong,
               derivative[0]);
        failures++;
    }
}

int main(void)
{
    check_horner();
    check_rotate2();
    check_wrong_is_caught();
    if (failures > 0) {
        printf("%d disagreements\n", failures);
        return 1;
    }
    printf("the reference agrees with the derivatives by hand\n");
    return 0;
}
