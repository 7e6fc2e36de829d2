/* reverse_bench: the cost of a gradient by reverse mode. For kernels of
 * tests/cchain/kernels.c and for the objective of objective.c at 1,000 and
 * 100,000 inputs, the time of F_b (adjoint-c --reverse, one seed) over the
 * time of F, each the best of several runs of many calls; for the
 * objective also the gradient by forward mode, one direction a call of
 * F_d (n calls), and the tape's largest size in bytes, per input and per
 * statement run, measured through the tape's replaceable realloc
 * (reverse_hooks.h). Prints a table; it checks nothing. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include "reverse_hooks.h"

double horner(const double *c, int n, double x);
double dot(const double *a, const double *b, int n);
void matvec(const double *A, const double *x, double *y, int m, int n);
void rk4_step(double *y, double h, double damping);
void heat_periodic(double *u, int n, int steps, double nu);
void softmax(const double *z, double *p, int n);
double norm2(const double *v, int n);
double rosenbrock_n(const double *x, int n);

double horner_b(const double *c, double *c_b, int n, double x, double *x_b, const double *ret_b);
double dot_b(const double *a, double *a_b, const double *b, double *b_b, int n, const double *ret_b);
void matvec_b(const double *A, double *A_b, const double *x, double *x_b, double *y, double *y_b, int m,
              int n);
void rk4_step_b(double *y, double *y_b, double h, double *h_b, double damping, double *damping_b);
void heat_periodic_b(double *u, double *u_b, int n, int steps, double nu, double *nu_b);
void softmax_b(const double *z, double *z_b, double *p, double *p_b, int n);
double norm2_b(const double *v, double *v_b, int n, const double *ret_b);
double rosenbrock_n_b(const double *x, double *x_b, int n, const double *ret_b);
double rosenbrock_n_d(const double *x, const double *d_x, int n, double *d_return);

size_t bench_largest = 0;

void *bench_realloc(void *p, size_t bytes)
{
    if (bytes > bench_largest)
        bench_largest = bytes;
    return realloc(p, bytes);
}

static double now(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec + 1e-9 * t.tv_nsec;
}

static volatile double sink;

#define N_MAX 100000
static double in[N_MAX], in_b[N_MAX], work[N_MAX], work_b[N_MAX];

/* One call of F, or of F_b with fresh seeds, on inputs of size n. */
typedef void (*Run)(int n);

static void horner_f(int n) { sink = horner(in, n, in[n]); }
static void horner_fb(int n)
{
    double x_b = 0.0, seed = 1.0;
    memset(in_b, 0, n * sizeof *in_b);
    sink = horner_b(in, in_b, n, in[n], &x_b, &seed);
}
static void dot_f(int n) { sink = dot(in, in + n, n); }
static void dot_fb(int n)
{
    double seed = 1.0;
    memset(in_b, 0, 2 * n * sizeof *in_b);
    sink = dot_b(in, in_b, in + n, in_b + n, n, &seed);
}
static void matvec_f(int n)
{
    matvec(in, in + n * n, work, n, n);
    sink = work[0];
}
static void matvec_fb(int n)
{
    memset(in_b, 0, (n * n + n) * sizeof *in_b);
    for (int i = 0; i < n; i++)
        work_b[i] = 1.0;
    matvec_b(in, in_b, in + n * n, in_b + n * n, work, work_b, n, n);
    sink = in_b[0];
}
static void rk4_f(int n)
{
    (void)n;
    work[0] = in[0];
    work[1] = in[1];
    rk4_step(work, 0.01 * in[2], 0.1);
    sink = work[0];
}
static void rk4_fb(int n)
{
    double h_b = 0.0, damping_b = 0.0;
    (void)n;
    work[0] = in[0];
    work[1] = in[1];
    work_b[0] = 1.0;
    work_b[1] = 0.0;
    rk4_step_b(work, work_b, 0.01 * in[2], &h_b, 0.1, &damping_b);
    sink = work_b[0];
}
static void heat_f(int n)
{
    memcpy(work, in, n * sizeof *work);
    heat_periodic(work, n, 10, 0.2 * in[n]);
    sink = work[0];
}
static void heat_fb(int n)
{
    double nu_b = 0.0;
    memcpy(work, in, n * sizeof *work);
    for (int i = 0; i < n; i++)
        work_b[i] = 1.0;
    heat_periodic_b(work, work_b, n, 10, 0.2 * in[n], &nu_b);
    sink = work_b[0];
}
static void softmax_f(int n)
{
    softmax(in, work, n);
    sink = work[0];
}
static void softmax_fb(int n)
{
    memset(in_b, 0, n * sizeof *in_b);
    memset(work_b, 0, n * sizeof *work_b);
    work_b[0] = 1.0;
    softmax_b(in, in_b, work, work_b, n);
    sink = in_b[0];
}
static void norm2_f(int n) { sink = norm2(in, n); }
static void norm2_fb(int n)
{
    double seed = 1.0;
    memset(in_b, 0, n * sizeof *in_b);
    sink = norm2_b(in, in_b, n, &seed);
}
static void objective_f(int n) { sink = rosenbrock_n(in, n); }
static void objective_fb(int n)
{
    double seed = 1.0;
    memset(in_b, 0, n * sizeof *in_b);
    sink = rosenbrock_n_b(in, in_b, n, &seed);
}
/* The gradient by forward mode: one direction a call, n calls. */
static void objective_fd(int n)
{
    double d_r;
    memset(work_b, 0, n * sizeof *work_b);
    for (int j = 0; j < n; j++) {
        work_b[j] = 1.0;
        rosenbrock_n_d(in, work_b, n, &d_r);
        in_b[j] = d_r;
        work_b[j] = 0.0;
    }
    sink = in_b[0];
}

/* Seconds per call: the best of 5 runs of calls calls. */
static double seconds(Run run, int n, long calls)
{
    double best = 1e300;
    for (int r = 0; r < 5; r++) {
        const double start = now();
        for (long c = 0; c < calls; c++)
            run(n);
        const double t = (now() - start) / calls;
        if (t < best)
            best = t;
    }
    return best;
}

typedef struct {
    const char *name;
    Run f, fb;
    int n;
    long calls;
} Kernel;

int main(void)
{
    static const Kernel kernels[] = {
        {"horner (n = 16)", horner_f, horner_fb, 16, 400000},
        {"dot (n = 64)", dot_f, dot_fb, 64, 200000},
        {"matvec (8 x 8)", matvec_f, matvec_fb, 8, 100000},
        {"rk4_step", rk4_f, rk4_fb, 2, 200000},
        {"heat_periodic (n = 32, 10 steps)", heat_f, heat_fb, 32, 10000},
        {"softmax (n = 32)", softmax_f, softmax_fb, 32, 50000},
        {"norm2 (n = 64)", norm2_f, norm2_fb, 64, 200000},
        {"rosenbrock_n (n = 1,000)", objective_f, objective_fb, 1000, 5000},
        {"rosenbrock_n (n = 100,000)", objective_f, objective_fb, 100000, 50},
    };
    for (int i = 0; i < N_MAX; i++)
        in[i] = 0.5 + 0.4 * ((i * 7919) % 101) / 101.0;
    printf("%-34s %12s %12s %10s\n", "function", "F (us)", "F_b (us)", "F_b / F");
    for (size_t k = 0; k < sizeof kernels / sizeof kernels[0]; k++) {
        const Kernel *c = &kernels[k];
        const double f = seconds(c->f, c->n, c->calls), fb = seconds(c->fb, c->n, c->calls);
        printf("%-34s %12.4f %12.4f %10.2f\n", c->name, 1e6 * f, 1e6 * fb, fb / f);
    }
    {
        const int n = 1000;
        const double f = seconds(objective_f, n, 5000), fd = seconds(objective_fd, n, 5);
        printf("\nthe gradient of rosenbrock_n at n = 1,000 by forward mode (n calls of F_d): %.1f us, %.0f times F\n",
               1e6 * fd, fd / f);
    }
    for (int n = 1000; n <= N_MAX; n *= 100) {
        bench_largest = 0;
        objective_fb(n);
        printf("the tape of rosenbrock_n_b at n = %d: %lu bytes at most, %.1f per input, %.1f per statement run\n",
               n, (unsigned long)bench_largest, (double)bench_largest / n, (double)bench_largest / (3.0 * (n - 1)));
    }
    return 0;
}
