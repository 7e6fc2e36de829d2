/* The derivatives of source.c's functions, with the inputs and outputs
 * run_activity.cmake names, against central differences of the functions
 * themselves. The prototypes are those F_d must have: no derivative
 * object for a passive parameter, so a wrong signature does not compile. */
#include <math.h>
#include <stdio.h>

/* The output's GRAD, which the test compiles it with. */
#ifndef AD_TEST_GRAD_MAX
#define AD_TEST_GRAD_MAX 1
#endif
/* Calls each derivative function at one fixed point and compares its results with central
   differences of the plain function, and its values with the plain function's own. Derivative
   arrays hold GRAD entries for each double, so element j starts at j * GRAD; only the first
   direction is seeded and checked. Mismatches are counted in failures, which main turns into the
   exit status. */
#define GRAD AD_TEST_GRAD_MAX

/* Must keep the members and order of the struct in source.c, as both sides reach the same object
   through a pointer. */
struct model {
    double k;
    double offset;
    int terms;
};

void matvec(const double *A, const double *x, double *y, int m, int n);
void matvec_d(const double *A, const double *x, const double *d_x, double *y, double *d_y, int m, int n);
double energy(const struct model *p, double x, double h, const double *w);
double energy_d(const struct model *p, double x, const double *d_x, double h, const double *w, double *d_return);
struct state {
    double k;
    double last;
};

double noted(struct state *s, double x);
double noted_d(struct state *s, double x, const double *d_x, double *d_return);
void split(double x, double *y, double *z);
void split_d(double x, const double *d_x, double *y, double *d_y, double *z);

#define M 3
#define N 4
/* The functions are at most quadratic in x, so central differences have no truncation error and
   only rounding is left. */
#define STEP 1e-5

static int failures = 0;

/* The tolerance is relative for large values and about 1e-6 near zero; an expected 3.5 allows
   4.5e-6. */
static void expect(const char *what, double actual, double expected) {
    if (fabs(actual - expected) > 1e-6 * (1.0 + fabs(expected))) {
        fprintf(stderr, "%s: %.15g, central differences %.15g\n", what, actual, expected);
        ++failures;
    }
}

static void checkMatvec(void) {
    double A[M * N], x[N], d_x[N * GRAD] = {0}, y[M], d_y[M * GRAD], yp[M], ym[M];
    for (int i = 0; i < M * N; ++i) A[i] = 0.3 * i - 1.0;
    for (int j = 0; j < N; ++j) x[j] = 0.5 + j;
    for (int j = 0; j < N; ++j) d_x[j * GRAD] = 1.0 + 0.25 * j;  /* the first direction */
    matvec_d(A, x, d_x, y, d_y, M, N);
    double xp[N], xm[N];
    for (int j = 0; j < N; ++j) {
        /* Steps along the seeded direction, not along one axis, so the difference matches the
           combined derivative in d_y. */
        xp[j] = x[j] + STEP * d_x[j * GRAD];
        xm[j] = x[j] - STEP * d_x[j * GRAD];
    }
    matvec(A, xp, yp, M, N);
    matvec(A, xm, ym, M, N);
    for (int i = 0; i < M; ++i) expect("matvec d y", d_y[i * GRAD], (yp[i] - ym[i]) / (2 * STEP));
    /* Reuses yp, so it must follow the differences above. */
    matvec(A, x, yp, M, N);
    for (int i = 0; i < M; ++i) expect("matvec y", y[i], yp[i]);
}

static void checkEnergy(void) {
    /* With these numbers c is 3, s is 4.5 and scale is 0.5, so the derivative is 2 * 3 * 0.75 +
       4.5 = 9. */
    struct model p = {1.5, 0.25, 3};
    const double w[3] = {0.5, -1.0, 2.0};
    const double x = 0.75, h = 2.0, d_x[GRAD] = {1.0};
    double d_e[GRAD];
    double e = energy_d(&p, x, d_x, h, w, d_e);
    expect("energy", e, energy(&p, x, h, w));
    expect("energy d", d_e[0], (energy(&p, x + STEP, h, w) - energy(&p, x - STEP, h, w)) / (2 * STEP));
}

static void checkNoted(void) {
    /* Two equal structs, so that last as written by noted_d can be compared with last as written
       by noted. */
    struct state s = {1.5, 0.0}, t = {1.5, 0.0};
    const double x = 0.75, d_x[GRAD] = {1.0};
    double d_n[GRAD];
    double n = noted_d(&s, x, d_x, d_n);
    expect("noted", n, noted(&t, x));
    expect("noted last", s.last, t.last);
    expect("noted d", d_n[0], (noted(&t, x + STEP) - noted(&t, x - STEP)) / (2 * STEP));
}

static void checkSplit(void) {
    const double x = 1.25, d_x[GRAD] = {1.0};
    double y, d_y[GRAD], z, yp, ym, zp;
    split_d(x, d_x, &y, d_y, &z);
    split(x + STEP, &yp, &zp);
    split(x - STEP, &ym, &zp);
    expect("split d y", d_y[0], (yp - ym) / (2 * STEP));
    /* Overwrites yp, which the derivative check has already used. */
    split(x, &yp, &zp);
    expect("split z", z, zp);
}

int main(void) {
    checkMatvec();
    checkEnergy();
    checkNoted();
    checkSplit();
    /* Gives 0 or 1, since a raw count could be cut down to 0 in an exit status. */
    return failures != 0;
}
