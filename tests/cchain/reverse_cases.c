/* Straight-line functions for reverse mode's way back, beside the kernels
 * of kernels.c: an element by a passive index that changes between
 * statements, the same element read and written in one statement, a local
 * overwritten, a target that is also a term, a passive call in an active
 * statement. reverse_harness.c checks their F_b. */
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
