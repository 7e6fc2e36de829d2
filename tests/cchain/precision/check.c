/* The derivatives of source.c's float and long double functions against
 * extrapolated central differences of the functions themselves, at the
 * tolerance of each type, and F_d's values against F's, exactly. The
 * prototypes are those F_d must have, derivative objects of the value's
 * type, so a wrong signature does not compile. Each input is checked in
 * the first direction; the others are zero and must stay so. */
#include <math.h>
#include <stdio.h>

#ifndef AD_TEST_GRAD_MAX
/* G sizes the derivative objects below, so it must equal the number of directions the derivative
   code was generated with. */
#define AD_TEST_GRAD_MAX 1
#endif
#define G AD_TEST_GRAD_MAX

float sq(float x);
float sq_d(float x, const float *d_x, float *d_return);
float fnorm(const float *v, int n);
float fnorm_d(const float *v, const float *d_v, int n, float *d_return);
float decay(float x, int n);
float decay_d(float x, const float *ad_seed_x, int n, float *d_return);
float clamp_square(float x);
float clamp_square_d(float x, const float *d_x, float *d_return);
float local_table(const float *a);
float local_table_d(const float *a, const float *d_a, float *d_return);
void fscale(float *v, int n, float k);
void fscale_d(float *v, float *d_v, int n, float k, const float *d_k);
long double lsum(long double x, const long double *c, int n);
long double lsum_d(long double x, const long double *d_x, const long double *c, const long double *d_c, int n,
                   long double *d_return);
double mixed(double a, float b);
double mixed_d(double a, const double *d_a, float b, const float *d_b, double *d_return);

static int failures = 0;

/* The bound is nearly absolute around zero and relative for large values: expected 3 with
   tolerance 2e-3 allows 8e-3. long double holds float and double values exactly, so one function
   serves all three types. */
static void expect(const char *what, long double actual, long double expected, long double tolerance) {
    if (fabsl(actual - expected) > tolerance * (1.0L + fabsl(expected))) {
        fprintf(stderr, "%s: %.12Lg, central differences %.12Lg\n", what, actual, expected);
        ++failures;
    }
}

static void expectSame(const char *what, long double actual, long double expected) {
    if (actual != expected) {
        fprintf(stderr, "%s: F_d's value %.21Lg, F's %.21Lg\n", what, actual, expected);
        ++failures;
    }
}

/* The other directions of a derivative object are zero. */
static void expectZeroBeyondFirst(const char *what, const float *d) {
    for (int k = 1; k < G; ++k)
        if (d[k] != 0.0f) {
            fprintf(stderr, "%s: direction %d is %g, not 0\n", what, k, (double)d[k]);
            ++failures;
        }
}

/* Richardson's extrapolation of central differences of f at x, steps h and h/2. */
#define CENTRAL(f, x, h) ((f((x) + (h)) - f((x) - (h))) / (2 * (h)))
/* The error of CENTRAL goes with h squared, so four times the half step's result less the full
   step's cancels the leading term. For x cubed at 1 with h = 0.1 they give 3.0025 and 3.01, and
   (12.01 - 3.01) / 3 = 3. */
#define RICHARDSON(f, x, h) ((4 * CENTRAL(f, x, (h) / 2) - CENTRAL(f, x, h)) / 3)

/* CENTRAL passes its function a single argument, so functions that take more need a wrapper that
   fixes the rest. */
static float decay3(float x) { return decay(x, 3); }
static float fnorm_at(float t);
static float local_at(float t);
static float scale_at(float t);
static long double lsum_at(long double x);
static double mixed_b(double b);
static double mixed_a(double a);

static const float V[3] = {0.75f, -0.5f, 1.25f};
static const long double C[3] = {0.5L, -0.25L, 1.5L};

/* Moves v along (1, 0.5, -1), so the slope at t = 0 is the derivative in that direction. The seeds
   main puts in dv must be the same three numbers. */
static float fnorm_at(float t) {
    float v[3] = {V[0] + t, V[1] + 0.5f * t, V[2] - t};
    return fnorm(v, 3);
}
static float local_at(float t) {
    float a[3] = {V[0] + t, V[1] + 0.5f * t, V[2] - t};
    return local_table(a);
}
/* fscale overwrites v, so each call builds a fresh copy. The sum is (-0.5 + 1.25) * k = 0.75 k, so
   the slope in t is 0.75. */
static float scale_at(float t) {
    float v[3] = {V[0], V[1], V[2]};
    fscale(v, 3, 1.5f + t);
    return v[1] + v[2];
}
static long double lsum_at(long double x) { return lsum(x, C, 3); }
/* With a double parameter the step and the quotient stay in double, and b is rounded to float only
   for the call. That rounding is divided by the step, so b needs a larger step and a looser
   tolerance than a does in mixed_a. */
static double mixed_b(double b) { return mixed(0.75, (float)b); }
static double mixed_a(double a) { return mixed(a, 0.5f); }

int main(void) {
    const float ftol = 2e-3f;
    float one[G] = {1.0f}, d[G];
    {
        float y = sq_d(0.6f, one, d);
        expectSame("sq", y, sq(0.6f));
        expect("sq d", d[0], RICHARDSON(sq, 0.6f, 1e-2f), ftol);
        expectZeroBeyondFirst("sq", d);
    }
    {
        float v[3] = {V[0], V[1], V[2]}, dv[3 * G] = {0};
        /* Entry i * G + k belongs to element i and direction k, so these set the first direction
           of each element and leave the others zero. */
        dv[0] = 1.0f, dv[G] = 0.5f, dv[2 * G] = -1.0f;
        float y = fnorm_d(v, dv, 3, d);
        expectSame("fnorm", y, fnorm(v, 3));
        expect("fnorm d", d[0], RICHARDSON(fnorm_at, 0.0f, 1e-2f), ftol);
    }
    {
        float y = decay_d(0.8f, one, 3, d);
        expectSame("decay", y, decay(0.8f, 3));
        expect("decay d", d[0], RICHARDSON(decay3, 0.8f, 1e-2f), ftol);
    }
    /* One point on each side of the switch at 1, where the slopes are 1 and 2 * 1.5 = 3. A step of
       1e-2 keeps all evaluations on their own side. */
    for (int side = 0; side < 2; ++side) {
        const float x = side ? 1.5f : 0.5f;
        float y = clamp_square_d(x, one, d);
        expectSame("clamp_square", y, clamp_square(x));
        expect("clamp_square d", d[0], RICHARDSON(clamp_square, x, 1e-2f), ftol);
    }
    {
        float a[3] = {V[0], V[1], V[2]}, da[3 * G] = {0};
        da[0] = 1.0f, da[G] = 0.5f, da[2 * G] = -1.0f;
        float y = local_table_d(a, da, d);
        expectSame("local_table", y, local_table(a));
        expect("local_table d", d[0], RICHARDSON(local_at, 0.0f, 1e-2f), ftol);
    }
    {
        float v[3] = {V[0], V[1], V[2]}, dv[3 * G] = {0}, w[3] = {V[0], V[1], V[2]};
        /* v and dv are both input and output here, so w holds separate input for fscale. With dv
           zero at the start, only the seed of k contributes to the result. */
        fscale_d(v, dv, 3, 1.5f, one);
        fscale(w, 3, 1.5f);
        expectSame("fscale", v[1] + v[2], w[1] + w[2]);
        expect("fscale d", dv[G] + dv[2 * G], RICHARDSON(scale_at, 0.0f, 1e-2f), ftol);
    }
    {
        long double lone[G] = {1.0L}, dl[G], dc[3 * G] = {0};
        long double y = lsum_d(0.4L, lone, C, dc, 3, dl);
        expectSame("lsum", y, lsum(0.4L, C, 3));
        /* The extrapolation's error goes with the fourth power of the step, about 1e-16 here,
           which leaves room for the tight tolerance. */
        expect("lsum d", dl[0], RICHARDSON(lsum_at, 0.4L, 1e-4L), 1e-10L);
    }
    {
        double da[G] = {0}, dd[G];
        float db[G] = {1.0f};
        /* b is seeded alone here and a alone in the second call, so each gives one partial
           derivative; seeding both at once would give their sum. */
        double y = mixed_d(0.75, da, 0.5f, db, dd);
        expectSame("mixed", y, mixed(0.75, 0.5f));
        expect("mixed d/db", dd[0], RICHARDSON(mixed_b, 0.5, 1e-2), ftol);
        double da1[G] = {1.0};
        float db0[G] = {0.0f};
        mixed_d(0.75, da1, 0.5f, db0, dd);
        expect("mixed d/da", dd[0], RICHARDSON(mixed_a, 0.75, 1e-4), 1e-6L);
    }
    return failures != 0;
}
