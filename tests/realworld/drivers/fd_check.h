/* The finite-difference check of the realworld drivers: for a function of
 * n inputs and m outputs, given its values and its forward-mode derivative
 * in one direction (ad_GRAD_MAX 1), every derivative component is compared
 * with Ridders' extrapolation of central differences, as adjoint-c --check
 * does for the functions it can call itself. The drivers take F's values
 * from F_d, which computes them bit for bit, so that they need only the
 * output file (F itself may be static, or its file may call libraries that
 * are not linked). */
#ifndef REALWORLD_FD_CHECK_H
#define REALWORLD_FD_CHECK_H

#include <float.h>
#include <math.h>
#include <stdio.h>
#include <string.h>

#define RW_MAX 128         /* the most inputs or outputs of a checked call */
#define RW_STEPS 10        /* the rows of Ridders' tableau */
#define RW_SHRINK 1.4      /* the step shrinks by this factor from row to row */

typedef void (*rw_values)(const double *in, double *out);
typedef void (*rw_derivative)(const double *in, const double *d_in, double *out, double *d_out);

/* Central difference of output k by input j with step h. */
static double rw_central(rw_values f, int n, int m, const double *x, int j, int k, double h)
{
    double xp[RW_MAX], out[RW_MAX];
    double up, down;
    (void)m;
    memcpy(xp, x, (size_t)n * sizeof *xp);
    xp[j] = x[j] + h;
    f(xp, out);
    up = out[k];
    xp[j] = x[j] - h;
    f(xp, out);
    down = out[k];
    return (up - down) / (2.0 * h);
}

/* Ridders' extrapolation of the central differences; *error its estimate
 * plus the rounding of the differences. */
static double rw_extrapolated(rw_values f, int n, int m, const double *x, int j, int k, double *error)
{
    double a[RW_STEPS][RW_STEPS], out[RW_MAX];
    double h = 0.01 * (fabs(x[j]) > 1.0 ? fabs(x[j]) : 1.0), best = 0.0, err = DBL_MAX;
    int i, q;
    f(x, out);
    a[0][0] = rw_central(f, n, m, x, j, k, h);
    best = a[0][0];
    for (i = 1; i < RW_STEPS; i++) {
        double factor = RW_SHRINK * RW_SHRINK;
        h /= RW_SHRINK;
        a[0][i] = rw_central(f, n, m, x, j, k, h);
        for (q = 1; q <= i; q++) {
            double e;
            a[q][i] = (a[q - 1][i] * factor - a[q - 1][i - 1]) / (factor - 1.0);
            factor *= RW_SHRINK * RW_SHRINK;
            e = fmax(fabs(a[q][i] - a[q - 1][i]), fabs(a[q][i] - a[q - 1][i - 1]));
            if (e <= err) {
                err = e;
                best = a[q][i];
            }
        }
        if (fabs(a[i][i] - a[i - 1][i - 1]) >= 2.0 * err) break;
    }
    *error = err + 10.0 * DBL_EPSILON * fabs(out[k]) / h;
    return best;
}

/* Checks every component at x; prints a line per component that differs
 * and a summary; returns the number that differ. */
static int rw_check(const char *name, int n, int m, const double *x, rw_values f, rw_derivative df)
{
    double seed[RW_MAX], out[RW_MAX], d_out[RW_MAX];
    int j, k, differ = 0;
    for (j = 0; j < n; j++) {
        memset(seed, 0, sizeof seed);
        seed[j] = 1.0;
        df(x, seed, out, d_out);
        for (k = 0; k < m; k++) {
            double error, expected = rw_extrapolated(f, n, m, x, j, k, &error);
            double actual = d_out[k];
            double scale = fmax(fmax(fabs(expected), fabs(actual)), 1e-5);
            if (!(fabs(actual - expected) <= 1e-7 * scale + 4.0 * error)) {
                printf("%s: d out[%d] / d in[%d]: expected %.15g, actual %.15g\n", name, k, j, expected, actual);
                differ++;
            }
        }
    }
    printf("%s: %d inputs x %d outputs: %s\n", name, n, m, differ ? "differ" : "agree");
    return differ;
}

#endif
