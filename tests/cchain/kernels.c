/* The kernel table of the C chain's tests: small functions of the kind
 * numerical programs are made of (polynomials, products, ODE steps, a
 * Newton iteration, a stencil, softmax, rotations, norms, piecewise code,
 * helper calls, the <math.h> functions). The tests differentiate this whole
 * file with adjoint-c, compile it beside the output and a harness
 * (harness.c) and compare the derivatives with finite differences of these
 * very functions. Plain C99, written the way users write it: loops of every
 * kind, declarations with initialisers, compound assignments, passive
 * integer code, a passive helper and a static one; ?:, MAX and MIN,
 * assignments inside expressions, the flags of <math.h>, assert and
 * printf, macros around a return and a function's name, static const
 * tables, static locals and goto. */
#include <assert.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>

#define STENCIL_MAX 64

/* c[0] + c[1] x + ... + c[n-1] x^(n-1), by Horner's rule. */
double horner(const double *c, int n, double x)
{
    double p = c[n - 1];
    int i;
    for (i = n - 2; i >= 0; i--)
        p = p * x + c[i];
    return p;
}

double dot(const double *a, const double *b, int n)
{
    double s = 0.0;
    for (int i = 0; i < n; ++i)
        s += a[i] * b[i];
    return s;
}

/* y = A x with A of m rows and n columns, row by row; y is only written. */
void matvec(const double *A, const double *x, double *y, int m, int n)
{
    for (int i = 0; i < m; i++) {
        y[i] = 0.0;
        for (int j = 0; j < n; j++)
            y[i] += A[i * n + j] * x[j];
    }
}

/* The right-hand side of a damped pendulum, y = (angle, angular speed). */
void pendulum_rhs(const double *y, double damping, double *f)
{
    f[0] = y[1];
    f[1] = -sin(y[0]) - damping * y[1];
}

/* One classical Runge-Kutta step of the pendulum, in place. */
void rk4_step(double *y, double h, double damping)
{
    double k1[2], k2[2], k3[2], k4[2], t[2];
    int i;
    pendulum_rhs(y, damping, k1);
    for (i = 0; i < 2; i++)
        t[i] = y[i] + 0.5 * h * k1[i];
    pendulum_rhs(t, damping, k2);
    for (i = 0; i < 2; i++)
        t[i] = y[i] + 0.5 * h * k2[i];
    pendulum_rhs(t, damping, k3);
    for (i = 0; i < 2; i++)
        t[i] = y[i] + h * k3[i];
    pendulum_rhs(t, damping, k4);
    for (i = 0; i < 2; i++)
        y[i] += h / 6.0 * (k1[i] + 2.0 * k2[i] + 2.0 * k3[i] + k4[i]);
}

/* Explicit Euler steps of the Lotka-Volterra system, in place. */
void euler_lotka_volterra(double *u, double h, int steps)
{
    int s = 0;
    while (s < steps) {
        double prey = u[0], pred = u[1];
        u[0] = prey + h * (1.1 * prey - 0.4 * prey * pred);
        u[1] = pred + h * (0.1 * prey * pred - 0.4 * pred);
        s++;
    }
}

/* The cube root of a by a fixed number of Newton steps. */
double newton_cbrt(double a)
{
    double x = 1.0 + a / 3.0;
    int k = 0;
    do {
        double f = x * x * x - a;
        x -= f / (3.0 * x * x);
        k++;
    } while (k < 8);
    return x;
}

/* A relaxation that writes its scalar parameters x and s. */
double relax(double x, double s, int n)
{
    for (int i = 0; i < n; i++) {
        x = 0.5 * x + s;
        s *= 0.9;
    }
    return x;
}

/* A passive helper: the periodic neighbour's index. */
static int wrap(int i, int n)
{
    return (i + n) % n;
}

/* Explicit steps of the periodic heat equation, in place (n <= STENCIL_MAX);
 * a neighbour's index comes from the passive helper, once through an int
 * and once as the index itself. */
void heat_periodic(double *u, int n, int steps, double nu)
{
    double next[STENCIL_MAX];
    int s, i;
    if (n > STENCIL_MAX)
        return;
    for (s = 0; s < steps; s++) {
        for (i = 0; i < n; i++) {
            int left = wrap(i - 1, n);
            next[i] = u[i] + nu * (u[left] - 2.0 * u[i] + u[wrap(i + 1, n)]);
        }
        for (i = 0; i < n; i++)
            u[i] = next[i];
    }
}

/* p = softmax(z), shifted by the largest z for safety; p is only written. */
void softmax(const double *z, double *p, int n)
{
    double m = z[0], sum = 0.0;
    int i;
    for (i = 1; i < n; i++)
        if (z[i] > m)
            m = z[i];
    for (i = 0; i < n; i++) {
        p[i] = exp(z[i] - m);
        sum += p[i];
    }
    for (i = 0; i < n; i++)
        p[i] /= sum;
}

/* Rotates the plane vector v by theta, in place. */
void rotate2(double *v, double theta)
{
    double c = cos(theta), s = sin(theta);
    double x = v[0];
    v[0] = c * x - s * v[1];
    v[1] = s * x + c * v[1];
}

double norm2(const double *v, int n)
{
    double s = 0.0;
    for (int i = 0; i < n; i++)
        s += v[i] * v[i];
    return sqrt(s);
}

double norm3_hypot(double x, double y, double z)
{
    return hypot(hypot(x, y), z);
}

/* Mean and unbiased variance of x; out[0] and out[1] are only written.
 * Not-a-numbers are skipped. */
void mean_variance(const double *x, int n, double *out)
{
    double sum = 0.0, sq = 0.0;
    int i, count = 0;
    for (i = 0; i < n; i++) {
        if (x[i] != x[i])
            continue;
        sum += x[i];
        count++;
    }
    out[0] = sum / (double)count;
    for (i = 0; i < n; i++) {
        double dev;
        if (x[i] != x[i])
            continue;
        dev = x[i] - out[0];
        sq += dev * dev;
    }
    sq *= 1.0 / (count - 1);
    out[1] = sq;
}

/* Different formulas on different parts of the plane, with kinks, and a
 * factor chosen by ?: between passive values. */
double piecewise(double x, double y)
{
    double r;
    if (x > 0.5) {
        r = x * x - y;
    } else if (x < -0.5) {
        r = fabs(y) * x;
    } else {
        r = sin(x) * y;
    }
    if (fabs(r) > 2.0)
        r = 2.0 + log(fabs(r) - 1.0);
    r *= x > 0.0 ? 1.0 : 0.5;
    return r + fabs(x - y);
}

static double square(double x)
{
    return x * x;
}

/* Calls the static helper with active, computed and passive arguments. */
double weighted_energy(double x, double y, double w)
{
    double e = square(x) * w + square(y + 1.0) + 0.25 * square(0.5);
    return e / (1.0 + square(w));
}

#define CM(f) cm_##f
#define RETURN(v) return (v)

/* Assignments inside expressions, taken apart in order of evaluation, in a
 * function whose name a macro builds and which returns through a macro. */
double CM(chained)(double x, double y)
{
    double a, b, c, p, f = 1.0;
    a = b = c = 0.5 * x;
    f -= (p = square(y)) * x;
    a += b = p * c;
    f = a * f + (c = b - y) * b;
    RETURN(f);
}

#define BOUND 2.0
#define MAX(a, b) ((a) > (b) ? (a) : (b))
#define MIN(a, b) (((a) < (b)) ? (a) : (b))

/* ?: with active branches, nested, on a double local that only holds a
 * constant and written by MAX and MIN macros, beside the flags and
 * constants of <math.h>, an assert and a printf of active values. */
double clipped(double x, double y)
{
    double big = HUGE_VAL, r;
    assert(!isnan(x));
    if (isinf(y) || !isfinite(x))
        return big;
    r = x > y ? x * y : (y > BOUND ? sin(y) : y - x);
    r += signbit(x) ? -x : x;
    r -= MAX(x, y) * MIN(y, 1.0);
    if (r > 1e300)
        printf("%g %g\n", x, r);
    return r < big ? r : -INFINITY;
}

/* A polynomial whose coefficients are a static table of the function, and
 * a 2-D table and a scalar of constants beside it. */
double table_poly(double x, double y)
{
    static const double c[4] = {1.0, -0.5, 0.25, -0.125};
    static const double w[2][2] = {{0.5, 1.5}, {2.0, -1.0}};
    static const double half = 0.5;
    double p = c[3];
    int i;
    for (i = 2; i >= 0; i--)
        p = p * x + c[i];
    return p * (w[0][1] * y + w[1][0]) + half * x * y;
}

/* A special function as code converted from Fortran writes it: a
 * polynomial table for each range of its argument, and goto to the
 * shared end. */
double fortran_style(double x, double y)
{
    static const double lo[3] = {1.0, 0.5, 0.125};
    static const double hi[3] = {0.75, -0.25, 0.0625};
    double r, t = x * y;
    if (t > 1.0)
        goto L20;
    r = lo[0] + t * (lo[1] + t * lo[2]);
    goto L30;
L20:
    r = hi[0] + t * (hi[1] + t * hi[2]);
L30:
    return r * exp(-t);
}

/* A scale computed on the first call only and kept in static locals, as
 * code converted from Fortran keeps its SAVE variables. */
double saved_scale(double x, double y)
{
    static int ready = 0;
    static double scale = 1.0;
    static double w[2];
    if (!ready) {
        scale = sqrt(2.0);
        w[0] = 0.5;
        w[1] = scale * w[0];
        ready = 1;
    }
    return scale * x * y + w[1] * x;
}

/* Every <math.h> function of the C subset (x and y near 1). */
double transcendental(double x, double y)
{
    double r = pow(x, y) + pow(x, 3.0) + pow(2.0, y) + exp(-x * y) + log(1.0 + x * x);
    r += atan2(y, x) + log10(x) + tan(0.3 * x) + asin(0.5 * y) + acos(0.25 * x);
    r -= sinh(0.5 * x) * cosh(y) - tanh(x * y) + atan(x - y);
    return r;
}

/* The other <math.h> functions with derivatives (x and y near 1; fmod,
 * fmin and fmax away from their kinks). */
double transcendental2(double x, double y)
{
    double r = exp2(x) * log2(y + 1.0) + cbrt(x * y) - expm1(-x) + log1p(x * x);
    r += asinh(x - y) + acosh(1.0 + x) * atanh(0.5 * y);
    r -= fmod(x + 3.0, y + 2.0) * fmin(x, 2.0 + y) + fmax(x * y, 0.1);
    return r;
}

/* The special functions and the rounding functions of <math.h> (x and y
 * near 1; floor and the others away from their jumps). */
double transcendental3(double x, double y)
{
    double r = lgamma(x + 1.5) * erf(x - y) + tgamma(y) - erfc(0.5 * x) + lgamma(x - 0.6);
    r += fma(x, y, x * x) + ldexp(x, 3) + copysign(x, y - 2.0) * copysign(y, x);
    r += floor(2.5 * x) * y + ceil(y) * x + round(x) + trunc(y - x);
    return r;
}

static const double drag = 0.125;

/* Reads and writes through pointers, a switch, ++ on a double, a global
 * constant, a passive library call in an active expression; *range is
 * only written. */
void projectile(const double *v, double *range, int model)
{
    double speed = *v, r;
    switch (model) {
    case 0:
        r = speed * speed * (1.0 - drag * speed);
        break;
    default:
        r = speed + 0.5 * abs(model - 3);
        r++;
        break;
    }
    *range = r;
}

/* A smoothing with fixed weights: a local array with an initialiser list
 * and a const local; out is only written. */
void smooth3(const double *u, double *out, int n)
{
    const double w[3] = {0.25, 0.5, 0.25};
    for (int i = 1; i + 1 < n; i++) {
        const double centre = w[1] * u[i];
        out[i] = w[0] * u[i - 1] + centre + w[2] * u[i + 1];
    }
    out[0] = u[0];
    out[n - 1] = u[n - 1];
}

/* Terms weighted by unsigned and size_t counters, as a test function of an
 * optimisation suite writes them: the counters enter the double arithmetic
 * subtracted, which C does after converting them to double. */
double unsigned_weights(const double *x, int n)
{
    double f = 0.0;
    unsigned j;
    for (j = 0; j < (unsigned)n; j++)
        f -= j * sin((j + 1) * x[j] + j);
    for (size_t k = 0; k < (size_t)n; k++)
        f -= k * x[k] * x[k];
    return f;
}

/* A branch of the body that the chain's run does not take: the output
 * must stop the compiler where it is taken (run_kernels.cmake compiles it
 * with KERNELS_OTHER_BRANCH too). The term with a zero factor must leave
 * no temporary set but not used, with --inline neither. */
double branch_not_taken(double x)
{
    double y = 2.0 * x + 0.0 * sin(x);
#ifdef KERNELS_OTHER_BRANCH
    y = y * x;
#endif
    return y;
}
