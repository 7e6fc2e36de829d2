/*
 * The value passes through a malloc'd array and is copied out before free.
 */
#include <stdlib.h>

double first(const double *a, int n)
{
    double *t = malloc(n * sizeof *t);
    double s;
    t[0] = a[0];
    s = t[0];
    free(t);
    return s;
}
