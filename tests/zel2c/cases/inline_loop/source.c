#include <math.h>

/* Scales and shifts a vector, then returns its norm. */
double norm_update(int n, double *a, const double *b, double c)
{
    double s = 0.0;
    int i;
    for (i = 0; i < n; ++i) {
        a[i] = c * b[i] + a[i] / (n - i);
        s += a[i] * a[i];
    }
    return sqrt(s);
}
