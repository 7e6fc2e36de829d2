/* reverse_bench: the cost of a gradient by reverse mode. For the kernels of
 * the speed benchmark (kernel_set.h, at its sizes) and for two objectives
 * of many inputs, the extended Rosenbrock function (objective.c) and a
 * logistic-regression loss (logistic.c), each at 1,000 and 100,000
 * inputs, it prints per function:
 *  - the time of F and time(F_b) / time(F), F_b from adjoint-c --reverse
 *    at one seed;
 *  - the same ratio for ADOL-C's taped reverse mode (libadolc-dev, when
 *    installed): traced once and then gradient() (or vec_jac() for a
 *    vector result) timed, and traced again in every call;
 *  - F's operations on active values as ADOL-C's trace counts them, and
 *    per operation the bytes F_b's tape wrote up to its high-water mark and
 *    the peak of the heap it held (a copy of F_b whose tape starts on the
 *    heap, through reverse_measure.h).
 * Then the objectives' gradients by forward mode: n calls of F_d at one
 * direction and n / 8 calls at 8, timed at 1,000 inputs and extrapolated
 * from one call at 100,000. Each time is the median of 7 rounds of as many
 * calls as take a millisecond or more. It checks that F_b and ADOL-C give
 * the same gradient, and nothing else. */
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include "reverse_measure.h"
#ifdef REVERSE_HAVE_ADOLC
#include "reverse_adolc.h"
#endif

double horner(const double *c, int n, double x);
void matvec(const double *A, const double *x, double *y, int m, int n);
void rk4_step(double *y, double h, double damping);
void heat_periodic(double *u, int n, int steps, double nu);
double logsumexp(const double *z, int n);
double norm2(const double *v, int n);
double rosenbrock_n(const double *x, int n);
double logistic_loss(const double *w, int n);

/* F_b, timed as adjoint-c writes it and measured under reverse_measure.h
 * (its names with the prefix measured_). */
#define REVERSE_PROTOTYPES(P)                                                                              \
    double P##horner_b(const double *c, double *c_b, int n, double x, double *x_b, const double *ret_b);   \
    void P##matvec_b(const double *A, double *A_b, const double *x, double *x_b, double *y, double *y_b,   \
                     int m, int n);                                                                        \
    void P##rk4_step_b(double *y, double *y_b, double h, double *h_b, double damping, double *damping_b);  \
    void P##heat_periodic_b(double *u, double *u_b, int n, int steps, double nu, double *nu_b);            \
    double P##logsumexp_b(const double *z, double *z_b, int n, const double *ret_b);                       \
    double P##norm2_b(const double *v, double *v_b, int n, const double *ret_b);                           \
    double P##rosenbrock_n_b(const double *x, double *x_b, int n, const double *ret_b);                    \
    double P##logistic_loss_b(const double *w, double *w_b, int n, const double *ret_b);
REVERSE_PROTOTYPES()
REVERSE_PROTOTYPES(measured_)

typedef struct {
    double (*horner)(const double *, double *, int, double, double *, const double *);
    void (*matvec)(const double *, double *, const double *, double *, double *, double *, int, int);
    void (*rk4_step)(double *, double *, double, double *, double, double *);
    void (*heat)(double *, double *, int, int, double, double *);
    double (*logsumexp)(const double *, double *, int, const double *);
    double (*norm2)(const double *, double *, int, const double *);
    double (*rosenbrock)(const double *, double *, int, const double *);
    double (*logistic)(const double *, double *, int, const double *);
} ReverseSet;

static const ReverseSet timed = {horner_b,    matvec_b, rk4_step_b,     heat_periodic_b,
                                 logsumexp_b, norm2_b,  rosenbrock_n_b, logistic_loss_b};
static const ReverseSet measured = {measured_horner_b,    measured_matvec_b,      measured_rk4_step_b,
                                    measured_heat_periodic_b, measured_logsumexp_b, measured_norm2_b,
                                    measured_rosenbrock_n_b,  measured_logistic_loss_b};
static const ReverseSet *reverse = &timed;

/* F_d at one direction and at 8 (their names with the suffix 8). */
typedef double (*Forward)(const double *x, const double *d_x, int n, double *d_return);
double rosenbrock_n_d(const double *x, const double *d_x, int n, double *d_return);
double rosenbrock_n_d8(const double *x, const double *d_x, int n, double *d_return);
double logistic_loss_d(const double *w, const double *d_w, int n, double *d_return);
double logistic_loss_d8(const double *w, const double *d_w, int n, double *d_return);

#define HEAT_STEPS 4
#define N_MAX 100000
#define IN_MAX (N_MAX + 1)
#define DIRECTIONS 8

/* The inputs of a function laid out flat (its arrays, then its scalars),
 * their adjoints, its outputs, their seeds. */
static double in[IN_MAX], in_b[IN_MAX], out[IN_MAX], out_b[IN_MAX], ones[IN_MAX];
static double d_in[DIRECTIONS * IN_MAX], gradient[IN_MAX];
static volatile double sink;

typedef enum { HORNER, MATVEC, RK4_STEP, HEAT, LOGSUMEXP, NORM2, ROSENBROCK, LOGISTIC } Function;

typedef struct {
    const char *name;
    Function function;
    int n, inputs, outputs;
} Row;

static const Row rows[] = {
    {"horner (n = 32)", HORNER, 32, 33, 1},
    {"matvec (16 x 16)", MATVEC, 16, 16 * 16 + 16, 16},
    {"rk4_step", RK4_STEP, 2, 4, 2},
    {"heat_periodic (n = 32, 4 steps)", HEAT, 32, 33, 32},
    {"logsumexp (n = 32)", LOGSUMEXP, 32, 32, 1},
    {"norm2 (n = 32)", NORM2, 32, 32, 1},
    {"rosenbrock_n (n = 1,000)", ROSENBROCK, 1000, 1000, 1},
    {"rosenbrock_n (n = 100,000)", ROSENBROCK, 100000, 100000, 1},
    {"logistic_loss (n = 1,000)", LOGISTIC, 1000, 1000, 1},
    {"logistic_loss (n = 100,000)", LOGISTIC, 100000, 100000, 1},
};
#define ROWS (sizeof rows / sizeof rows[0])

/* The inputs of row r: values in [0.5, 0.9), a step of 0.01 and a damping
 * of 0.1 for rk4_step, a stable nu for heat_periodic, small weights of both
 * signs for the logistic loss. */
static void prepare(const Row *r)
{
    for (int i = 0; i < r->inputs; i++)
        in[i] = 0.5 + 0.4 * ((i * 7919) % 101) / 101.0;
    if (r->function == RK4_STEP) {
        in[2] = 0.01;
        in[3] = 0.1;
    } else if (r->function == HEAT) {
        in[r->n] = 0.2;
    } else if (r->function == LOGISTIC) {
        for (int i = 0; i < r->inputs; i++)
            in[i] = 0.05 * (in[i] - 0.7);
    }
}

static void run_f(const Row *r)
{
    const int n = r->n;
    switch (r->function) {
    case HORNER: sink = horner(in, n, in[n]); break;
    case MATVEC: matvec(in, in + n * n, out, n, n); break;
    case RK4_STEP:
        memcpy(out, in, 2 * sizeof *out);
        rk4_step(out, in[2], in[3]);
        break;
    case HEAT:
        memcpy(out, in, n * sizeof *out);
        heat_periodic(out, n, HEAT_STEPS, in[n]);
        break;
    case LOGSUMEXP: sink = logsumexp(in, n); break;
    case NORM2: sink = norm2(in, n); break;
    case ROSENBROCK: sink = rosenbrock_n(in, n); break;
    case LOGISTIC: sink = logistic_loss(in, n); break;
    }
}

/* F_b with in_b zero and every output's seed 1. */
static void run_fb(const Row *r)
{
    const int n = r->n;
    const double seed = 1.0;
    memset(in_b, 0, r->inputs * sizeof *in_b);
    if (r->outputs > 1)
        memcpy(out_b, ones, r->outputs * sizeof *out_b);
    switch (r->function) {
    case HORNER: sink = reverse->horner(in, in_b, n, in[n], &in_b[n], &seed); break;
    case MATVEC: reverse->matvec(in, in_b, in + n * n, in_b + n * n, out, out_b, n, n); break;
    case RK4_STEP:
        memcpy(out, in, 2 * sizeof *out);
        reverse->rk4_step(out, out_b, in[2], &in_b[2], in[3], &in_b[3]);
        memcpy(in_b, out_b, 2 * sizeof *in_b);
        break;
    case HEAT:
        memcpy(out, in, n * sizeof *out);
        reverse->heat(out, out_b, n, HEAT_STEPS, in[n], &in_b[n]);
        memcpy(in_b, out_b, n * sizeof *in_b);
        break;
    case LOGSUMEXP: sink = reverse->logsumexp(in, in_b, n, &seed); break;
    case NORM2: sink = reverse->norm2(in, in_b, n, &seed); break;
    case ROSENBROCK: sink = reverse->rosenbrock(in, in_b, n, &seed); break;
    case LOGISTIC: sink = reverse->logistic(in, in_b, n, &seed); break;
    }
}

static double now(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec + 1e-9 * t.tv_nsec;
}

static int by_value(const void *a, const void *b)
{
    const double x = *(const double *)a, y = *(const double *)b;
    return (x > y) - (x < y);
}

/* Seconds per call of run on row r: the median of 7 rounds. */
#define ROUNDS 7
static double seconds(void (*run)(const Row *), const Row *r)
{
    long calls = 1;
    double round[ROUNDS];
    for (;;) {
        const double start = now();
        for (long c = 0; c < calls; c++)
            run(r);
        if (now() - start >= 1e-3)
            break;
        calls *= 2;
    }
    for (int k = 0; k < ROUNDS; k++) {
        const double start = now();
        for (long c = 0; c < calls; c++)
            run(r);
        round[k] = (now() - start) / calls;
    }
    qsort(round, ROUNDS, sizeof round[0], by_value);
    return round[ROUNDS / 2];
}

#ifdef REVERSE_HAVE_ADOLC
static void run_adolc(const Row *r)
{
    reverse_adolc_adjoint((short)(r - rows), r->inputs, r->outputs, in, ones, in_b);
}

static void run_adolc_retaped(const Row *r)
{
    reverse_adolc_retrace((short)(r - rows), (int)r->function, r->n, in);
    run_adolc(r);
}

/* The largest difference of F_b's gradient and ADOL-C's, relative to the
 * largest component. */
static double disagreement(const Row *r)
{
    double largest = 0.0, difference = 0.0;
    run_fb(r);
    memcpy(gradient, in_b, r->inputs * sizeof *gradient);
    run_adolc(r);
    for (int i = 0; i < r->inputs; i++) {
        largest = fmax(largest, fabs(gradient[i]));
        difference = fmax(difference, fabs(gradient[i] - in_b[i]));
    }
    return difference / largest;
}
#endif

/* Prints row r's line. */
static void print_row(const Row *r)
{
    prepare(r);
    const double f = seconds(run_f, r), fb = seconds(run_fb, r);
    reverse = &measured;
    measure_counts.written = measure_counts.peak_heap = 0;
    run_fb(r);
    reverse = &timed;
    printf("%-32s %10.3f %7.2f", r->name, 1e6 * f, fb / f);
#ifdef REVERSE_HAVE_ADOLC
    const double operations = (double)reverse_adolc_trace((short)(r - rows), (int)r->function, r->n, in);
    const double taped = seconds(run_adolc, r), retaped = seconds(run_adolc_retaped, r);
    printf(" %8.2f %8.2f %10.0f %7.1f %7.1f", taped / f, retaped / f, operations,
           measure_counts.written / operations, measure_counts.peak_heap / operations);
    if (disagreement(r) > 1e-10)
        printf("  (F_b and ADOL-C differ)");
#else
    printf(" %8s %8s %10s %7s %7s  (tape %lu bytes, heap %lu)", "-", "-", "-", "-", "-",
           (unsigned long)measure_counts.written, (unsigned long)measure_counts.peak_heap);
#endif
    printf("\n");
}

/* The gradient by forward mode: n / G calls of F_d at G directions, each
 * seeding the next G unit vectors; only the first, if `once`. */
static Forward forward;
static int forward_directions, forward_once;
static void run_forward(const Row *r)
{
    const int n = r->n, g = forward_directions;
    double d_r[DIRECTIONS];
    for (int j0 = 0; j0 < n; j0 += g) {
        const int count = n - j0 < g ? n - j0 : g;
        for (int k = 0; k < count; k++)
            d_in[(j0 + k) * g + k] = 1.0;
        forward(in, d_in, n, d_r);
        for (int k = 0; k < count; k++) {
            d_in[(j0 + k) * g + k] = 0.0;
            in_b[j0 + k] = d_r[k];
        }
        if (forward_once)
            break;
    }
}

static void print_forward(const Row *r, Forward d, int directions)
{
    prepare(r);
    forward = d;
    forward_directions = directions;
    forward_once = r->n > 1000;
    const double calls = ceil((double)r->n / directions);
    const double f = seconds(run_f, r), fd = seconds(run_forward, r) * (forward_once ? calls : 1.0);
    printf("%-32s %10d %12.0f %10.0f%s\n", r->name, directions, 1e6 * fd, fd / f,
           forward_once ? "  (one call timed, times n / G)" : "");
}

int main(void)
{
    for (int i = 0; i < IN_MAX; i++)
        ones[i] = 1.0;
    printf("%-32s %10s %7s %8s %8s %10s %7s %7s\n", "function", "F (us)", "F_b/F", "ADOL-C/F", "retape/F",
           "operations", "tape/op", "heap/op");
    for (size_t k = 0; k < ROWS; k++)
        print_row(&rows[k]);
    printf("\nthe gradient by forward mode, n / G calls of F_d at G directions\n");
    printf("%-32s %10s %12s %10s\n", "function", "G", "time (us)", "times F");
    for (size_t k = 0; k < ROWS; k++) {
        if (rows[k].function == ROSENBROCK) {
            print_forward(&rows[k], rosenbrock_n_d, 1);
            print_forward(&rows[k], rosenbrock_n_d8, DIRECTIONS);
        } else if (rows[k].function == LOGISTIC) {
            print_forward(&rows[k], logistic_loss_d, 1);
            print_forward(&rows[k], logistic_loss_d8, DIRECTIONS);
        }
    }
    return 0;
}
