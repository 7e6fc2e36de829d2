/*
 * The work array is resized with realloc between its write and its read.
 */
#include <stdlib.h>

double grow(const double *a, int n)
{
    double *w = malloc(n * sizeof *w);
    double s;
    w[0] = a[0];
    w = realloc(w, 2 * n * sizeof *w);
    s = w[0];
    free(w);
    return s;
}
