/* Functions for reverse mode's way back, beside the kernels of kernels.c:
 * an element by a passive index that changes between statements, the same
 * element read and written in one statement, a local overwritten, a target
 * that is also a term, a passive call in an active statement; and for its
 * tape: a loop that runs zero times, a count that depends on the data,
 * break, continue and a goto out of nested loops, a scalar and elements
 * overwritten in a loop, locals of one name in sibling blocks, a loop long
 * enough for the tape to grow many times, helpers called in a loop.
 * reverse_harness.c checks their F_b. */
#include <math.h>
#include <stdlib.h>

/* A prefix product in place: the index moves on between the statements. */
void prefix_product(double *a, const double *w)
{
    int i = 0;
    a[i] = a[i] * w[i];
    i++;
    a[i] = a[i] * a[i - 1] + w[i];
    i++;
    a[i] *= a[i] + w[i] * a[i - 2];
}

/* A local written three times, each time from itself. */
double overwritten(double x, double y)
{
    double t = x * y;
    t = sin(t) * t;
    t += x / (1.0 + t * t);
    return t * exp(-t);
}

/* Elements read and written in the same statements, one by a passive call. */
void squares(double *v, int n)
{
    v[0] = v[0] * v[0] + v[1];
    v[1] = v[1] * v[0] * (double)abs(n - 1);
    v[0] -= v[1] * v[0];
}

/* A loop that runs n times, zero times for n = 0. */
double zero_trips(const double *a, int n, double x)
{
    double s = x * x;
    for (int i = 0; i < n; i++)
        s = s * a[i] + x;
    return s * x;
}

/* A geometric series summed while its terms are large: the count depends
 * on x and r. */
double geometric(double x, double r)
{
    double s = 0.0, t = x;
    while (t > 1e-3) {
        s += t;
        t *= r;
    }
    return s;
}

/* Nested loops left by continue, by break and by a goto out of both, at
 * passive positions, and an early return. */
double nested_exit(const double *a, int n, int stop)
{
    double p = 1.0;
    int i, j;
    if (n < 0)
        return 0.0;
    for (i = 0; i < n; i++) {
        for (j = 0; j <= i; j++) {
            if (j == 1)
                continue;
            p = p * a[j] + 0.5 * a[i];
            if (i * n + j == stop)
                goto done;
        }
        if (i == n - 2)
            break;
    }
    return p;
done:
    return p * a[0];
}

/* A scalar and the elements of a local array overwritten in each pass of a
 * loop, each from itself; the same element read and written in one
 * statement; locals of one name in two sibling blocks. */
void overwritten_in_loop(double *a, int n, double x)
{
    double t = x;
    double w[4];
    for (int k = 0; k < n; k++) {
        double u = a[k] * t;
        t = t * x + u;
        w[k % 4] = t;
        w[k % 4] *= w[k % 4] + a[k];
        a[k] = w[k % 4] - a[k] * a[k];
    }
    for (int k = 1; k < n; k++) {
        double u = a[k - 1];
        a[k] += a[k] * u;
    }
}

/* Enough passes for the tape to outgrow its first slots many times. */
double long_loop(const double *a, int n, double x, int passes)
{
    double s = 0.0;
    for (int p = 0; p < passes; p++)
        for (int i = 0; i < n; i++)
            s = s * 0.999 + sin(a[i] * x) / passes;
    return s;
}

/* Helpers called in a loop: one as a value with an element by a moving
 * index, one as a statement on a local array, once with an expression. */
static double scaled_square(double v, double s)
{
    return s * v * v;
}

static void accumulate(double *acc, double v)
{
    acc[0] += v;
    acc[1] = acc[1] * v + acc[0];
}

double helper_in_loop(const double *a, int n, double x)
{
    double acc[2];
    acc[0] = 0.0;
    acc[1] = 1.0;
    for (int i = 0; i < n; i++) {
        double t = scaled_square(a[i], x) + x;
        accumulate(acc, t);
        if (i == 2)
            accumulate(acc, a[i] * x);
    }
    return acc[0] + acc[1];
}
