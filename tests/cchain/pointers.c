/* The pointer table of the C chain's tests: pointers into arrays as public
 * numerical C writes them. Local aliases (&a[k], a + k, a), reads through
 * them (*p, p[i], *(p + i)), every move (p++, *p++, p += n, --p, *--p),
 * f2c's one-based shift of a parameter (--x), moves and allocations in
 * conditions, sub-arrays passed to a
 * differentiated function, work arrays from malloc and calloc released
 * with free, a const pointer into a passive table, and a least-squares
 * residual and objective written with pointer walks. The tests
 * differentiate this file with adjoint-c and check every function with
 * adjoint-c --check against extrapolated finite differences, in every
 * combination of options of the kernel table (run_pointers.cmake). At
 * random points every integer argument is 3, so each array has 3 elements
 * (m x n = 9 where two integers are given). */
#include <math.h>
#include <stdlib.h>

/* Neighbour products through two aliases walking side by side. */
double neighbours(const double *a, int n)
{
    const double *p = &a[1];
    const double *q = a;
    const double *end = a + n;
    double s = 0.0;
    while (p < end) {
        s += *p * *q++;
        p++;
    }
    return s;
}

/* A walk to an end pointer that is only assigned and compared. */
double walk_to_end(const double *a, int n)
{
    const double *p, *end;
    double s = 1.0;
    end = a + n;
    for (p = a; p != end; ++p)
        s *= 1.0 + *p * *p;
    return s;
}

/* Moves of every kind, in both directions. */
double moves(const double *a, int n)
{
    const double *p;
    const double *q;
    double s = 0.0;
    p = a + n;
    s += *--p;          /* a[n-1] */
    --p;
    s *= *p;            /* a[n-2] */
    q = p;
    q -= n - 2;         /* a[0] */
    s += *(q + 1) * q[0] * sin(*q);
    q = &p[1];          /* a[n-1] */
    s += *q--;
    s += *q * 2.0 + (q - 1)[1] * *(1 + q);
    q += 1;
    s *= *q++ - 0.5;    /* q one past the end */
    s += *(q - 2);
    return s;
}

/* y = y + alpha x, after f2c: both arrays shifted to count from 1. */
void f2c_daxpy(int n, double da, const double *dx, double *dy)
{
    int i;
    --dx;
    --dy;
    for (i = 1; i <= n; ++i)
        dy[i] += da * dx[i];
}

/* Writes through a moving pointer; a pointer walk in a for header. */
void scale_into(const double *u, double *v, int n)
{
    double *out = v;
    const double *in;
    int i;
    for (in = u, i = 0; i < n; i++, in++)
        *out++ = 2.0 * *in * *in;
    for (double *w = v + 1, *last = v + n; w < last; w++)
        *w += w[-1];
}

static double window_sum(const double *v, int len)
{
    double s = 0.0;
    int i;
    for (i = 0; i < len; i++)
        s += v[i] * v[i];
    return s;
}

/* Sub-arrays passed on: a + k and &a[k]. */
double windows(const double *a, int n)
{
    double t[2];
    t[0] = window_sum(a + 1, n - 1);
    t[1] = window_sum(&a[n - 1], 1);
    return t[0] * window_sum(&a[0], n) + window_sum(t + 1, 1);
}

/* A work array from malloc, tested, and freed on every path. */
double heap_energy(const double *x, int n)
{
    double *w = malloc(n * sizeof *w);
    double e = 0.0;
    int i;
    if (w == NULL)
        return -1.0;
    for (i = 0; i < n; i++)
        w[i] = x[i] * x[i];
    if (n > 100) {
        free(w);
        return 0.0;
    }
    for (i = 0; i < n; i++)
        e += w[i] * x[(i + 1) % n];
    free(w);
    return e;
}

/* A work array tested where it is allocated, and a walk down from the
 * end. */
double heap_backwards(const double *a, int n)
{
    double *w;
    const double *p;
    double s = 0.0;
    int i;
    if ((w = malloc(n * sizeof *w)) == NULL)
        return -1.0;
    for (i = 0; i < n; i++)
        w[i] = a[i] * a[i];
    p = a + n;
    while (--p > a)
        s += *p * w[p - a - 1];
    free(w);
    return s;
}

/* Work arrays from calloc and a cast malloc, never tested, freed; z is
 * only read: its values and derivatives are zero. */
void heap_smooth(const double *u, double *v, int n)
{
    double *t = (double *) calloc(n, sizeof(double));
    double *z = calloc(n, sizeof *z);
    double *acc;
    int i;
    acc = (double *) malloc(sizeof(double) * n);
    for (i = 0; i < n; i++)
        t[i] = exp(u[i]);
    for (i = 0; i < n; i++)
        acc[i] = t[i] + t[(i + 1) % n];
    for (i = 0; i < n; i++)
        v[i] = acc[i] * 0.5 + z[i] * u[i];
    free(t);
    free(acc);
    free(z);
}

/* A passive table read through const pointers. */
static const double table[4] = {0.25, 0.5, 1.0, 2.0};

double weighted(const double *x, int n)
{
    const double *wt = table;
    const double *c = &table[1];
    double s = 0.0;
    int i;
    for (i = 0; i < n && i < 3; i++)
        s += wt[i] * x[i] * x[i];
    s += *(wt + 1) * x[0] + *c++ * x[1];
    return s * *c;
}

/* An exponential decay measured at eight times. */
static const double decay_t[8] = {0.0, 0.5, 1.0, 1.5, 2.0, 3.0, 4.0, 6.0};
static const double decay_y[8] = {3.02, 2.41, 1.98, 1.70, 1.49, 1.22, 1.10, 1.01};

/* The residuals of y = x1 exp(-x2 t) + x3 at the first m <= 8 times, in
 * the style of f2c's test functions: one-based x and fvec, pointer walks
 * over the data. */
void decay_residuals(int m, const double *x, double *fvec)
{
    const double *t = decay_t, *y = decay_y;
    double *f;
    int i;
    --x;
    --fvec;
    f = &fvec[1];
    for (i = 1; i <= m && i <= 8; ++i)
        *f++ = x[1] * exp(-x[2] * *t++) + x[3] - *y++;
}

/* Half the sum of squares of the residuals, through a work array. */
double decay_objective(int m, const double *x)
{
    double *fv = (double *) malloc(m * sizeof(double));
    double s = 0.0;
    const double *p;
    int i;
    if (!fv)
        return -1.0;
    decay_residuals(m, x, fv);
    for (p = fv, i = 0; i < m && i < 8; i++, p++)
        s += *p * *p;
    free(fv);
    return 0.5 * s;
}
