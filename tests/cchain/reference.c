/* Ridders' extrapolated central differences (see reference.h), for all
 * outputs of a kernel at once: the function values of each step are shared,
 * each output keeps its own tableau, best estimate and error, and stops
 * refining when its higher orders begin to lose to rounding. */
#include "reference.h"

#include <math.h>
#include <stdio.h>
#include <string.h>

#define STEPS 10
#define SHRINK 1.4          /* h shrinks by this factor from step to step */
#define SHRINK2 (SHRINK * SHRINK)
#define GIVE_UP 2.0         /* stop when the tableau's diagonal moves by more than this times the error */
#define MAX_IN 256

static void central_difference(KernelValues f, int n_in, int n_out, const double *x,
                               const double *direction, double h, double *difference)
{
    double plus_x[MAX_IN], minus_x[MAX_IN];
    double plus[REFERENCE_MAX_OUT], minus[REFERENCE_MAX_OUT];
    int j;
    for (j = 0; j < n_in; j++) {
        plus_x[j] = x[j] + h * direction[j];
        minus_x[j] = x[j] - h * direction[j];
    }
    f(plus_x, plus);
    f(minus_x, minus);
    for (j = 0; j < n_out; j++)
        difference[j] = (plus[j] - minus[j]) / (2.0 * h);
}

void reference_derivative(KernelValues f, int n_in, int n_out, const double *x,
                          const double *direction, double h, double *derivative, double *error)
{
    static double table[STEPS][STEPS][REFERENCE_MAX_OUT];
    int done[REFERENCE_MAX_OUT];
    int step, order, k, remaining = n_out;
    memset(done, 0, sizeof done);
    central_difference(f, n_in, n_out, x, direction, h, table[0][0]);
    for (k = 0; k < n_out; k++) {
        derivative[k] = table[0][0][k];
        error[k] = HUGE_VAL;
    }
    for (step = 1; step < STEPS && remaining > 0; step++) {
        h /= SHRINK;
        central_difference(f, n_in, n_out, x, direction, h, table[0][step]);
        for (k = 0; k < n_out; k++) {
            double factor = SHRINK2;
            if (done[k])
                continue;
            for (order = 1; order <= step; order++) {
                double estimate, change;
                estimate = (table[order - 1][step][k] * factor - table[order - 1][step - 1][k]) /
                           (factor - 1.0);
                table[order][step][k] = estimate;
                factor *= SHRINK2;
                change = fmax(fabs(estimate - table[order - 1][step][k]),
                              fabs(estimate - table[order - 1][step - 1][k]));
                if (change <= error[k]) {
                    error[k] = change;
                    derivative[k] = estimate;
                }
            }
            if (fabs(table[step][step][k] - table[step - 1][step - 1][k]) >= GIVE_UP * error[k]) {
                done[k] = 1;
                remaining--;
            }
        }
    }
}

int reference_compare(const char *name, int direction, int n_out, const double *got, int stride,
                      const double *reference, const double *error, double tolerance)
{
    int i, failures = 0;
    for (i = 0; i < n_out; i++) {
        double scale = 1.0 + fabs(reference[i]), value = got[i * stride];
        if (!(error[i] <= 0.01 * tolerance * scale)) {
            printf("%s: output %d, direction %d: the reference %.17g is unsure (error %.3g)\n", name, i,
                   direction, reference[i], error[i]);
            failures++;
        } else if (!(fabs(value - reference[i]) <= tolerance * scale)) {
            printf("%s: output %d, direction %d: derivative %.17g, reference %.17g\n", name, i, direction,
                   value, reference[i]);
            failures++;
        }
    }
    return failures;
}
