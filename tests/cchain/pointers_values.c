/* F_d computes exactly F's values: every function of pointers.c and its
 * derivative version (ad_GRAD_MAX = AD_TEST_GRAD_MAX) run on the same
 * inputs, and their results and written arrays are compared bit for bit.
 * A move of a pointer that F_d dropped or made twice would read or write
 * another element. */
#include <stdio.h>
#include <string.h>

#ifndef AD_TEST_GRAD_MAX
#error "compile with -DAD_TEST_GRAD_MAX=N, the ad_GRAD_MAX of the generated file"
#endif
#define G AD_TEST_GRAD_MAX
/* decay_residuals reads three elements of x and fills at most eight of fvec, so with N from 3 to 8
   it writes all the results that are compared. */
#define N 5

double neighbours(const double *a, int n);
double walk_to_end(const double *a, int n);
double moves(const double *a, int n);
void f2c_daxpy(int n, double da, const double *dx, double *dy);
void scale_into(const double *u, double *v, int n);
double windows(const double *a, int n);
double heap_energy(const double *x, int n);
double heap_backwards(const double *a, int n);
void heap_smooth(const double *u, double *v, int n);
double weighted(const double *x, int n);
void decay_residuals(int m, const double *x, double *fvec);
double decay_objective(int m, const double *x);

/* Each double parameter, scalar or array, is followed by its derivative object with G entries per
   value; int parameters have none. Where F returns a double, F_d returns it too and hands the
   derivative back through d_return. */
double neighbours_d(const double *a, const double *d_a, int n, double *d_return);
double walk_to_end_d(const double *a, const double *d_a, int n, double *d_return);
double moves_d(const double *a, const double *d_a, int n, double *d_return);
void f2c_daxpy_d(int n, double da, const double *d_da, const double *dx, const double *d_dx, double *dy,
                 double *d_dy);
void scale_into_d(const double *u, const double *d_u, double *v, double *d_v, int n);
double windows_d(const double *a, const double *d_a, int n, double *d_return);
double heap_energy_d(const double *x, const double *d_x, int n, double *d_return);
double heap_backwards_d(const double *a, const double *d_a, int n, double *d_return);
void heap_smooth_d(const double *u, const double *d_u, double *v, double *d_v, int n);
double weighted_d(const double *x, const double *d_x, int n, double *d_return);
void decay_residuals_d(int m, const double *x, const double *d_x, double *fvec, double *d_fvec);
double decay_objective_d(int m, const double *x, const double *d_x, double *d_return);

static int failures = 0;

/* count is in doubles, and a call adds at most one failure however many elements differ. Comparing
   bytes also tells 0.0 from -0.0, which == would not. */
static void same(const char *name, const double *f, const double *fd, int count)
{
    if (memcmp(f, fd, count * sizeof *f) != 0) {
        printf("%s: F_d's values differ from F's\n", name);
        failures++;
    }
}

int main(void)
{
    static const double a[N] = {0.7, -1.3, 0.45, 2.1, -0.6};
    /* Static storage starts these at zero. Only values are compared, so what the calls leave in
       d_s and d_out is not looked at. */
    static double d_a[N * G], d_s[G], d_out[N * G];
    double f[N], fd[N], r, rd;
/* Expands to three statements without braces, so a use cannot be the body of an unbraced if. */
#define SCALAR(F)                                   \
    r = F(a, N);                                    \
    rd = F##_d(a, d_a, N, d_s);                     \
    same(#F, &r, &rd, 1)
    SCALAR(neighbours);
    SCALAR(walk_to_end);
    SCALAR(moves);
    SCALAR(windows);
    SCALAR(heap_energy);
    SCALAR(heap_backwards);
    SCALAR(weighted);
    /* f2c_daxpy adds to its target, so f and fd must start from the same numbers; element 0
       becomes 0.7 + 1.5 * 0.7 = 1.75. */
    memcpy(f, a, sizeof f);
    memcpy(fd, a, sizeof fd);
    f2c_daxpy(N, 1.5, a, f);
    f2c_daxpy_d(N, 1.5, d_s, a, d_a, fd, d_out);
    same("f2c_daxpy", f, fd, N);
    /* The first loop of scale_into fills all of v before the second reads it, so the leftovers of
       f2c_daxpy do not matter: element 0 is 0.98 and element 1 is 3.38 + 0.98 = 4.36. */
    scale_into(a, f, N);
    scale_into_d(a, d_a, fd, d_out, N);
    same("scale_into", f, fd, N);
    heap_smooth(a, f, N);
    heap_smooth_d(a, d_a, fd, d_out, N);
    same("heap_smooth", f, fd, N);
    decay_residuals(N, a, f);
    decay_residuals_d(N, a, d_a, fd, d_out);
    same("decay_residuals", f, fd, N);
    r = decay_objective(N, a);
    rd = decay_objective_d(N, a, d_a, d_s);
    same("decay_objective", &r, &rd, 1);
    if (failures)
        return 1;
    printf("12 functions of the pointer table: F_d's values are F's\n");
    return 0;
}
