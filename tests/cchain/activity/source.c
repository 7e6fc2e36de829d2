/* Functions whose inputs and outputs the test names with --independent
 * and --dependent (run_activity.cmake): a matrix that is data, a parameter
 * block reached through a struct, scratch values that depend on no input,
 * an output that is not wanted. */
#include <stdio.h>

struct model {
    double k;
    double offset;
    int terms;
};

/* y = A x, with A data: --independent x. */
void matvec(const double *A, const double *x, double *y, int m, int n)
{
    for (int i = 0; i < m; i++) {
        y[i] = 0.0;
        for (int j = 0; j < n; j++)
            y[i] += A[i * n + j] * x[j];
    }
}

/* The model's constants are read through a struct, a scale is printed and
 * a weight comes out of a ?: on them: all passive with --independent x. */
double energy(const struct model *p, double x, double h, const double *w)
{
    double c = p->k * 2.0;
    double scale = h > 0.0 ? h * p->offset : -h;
    double s = 0.0;
    int i;
    for (i = 0; i < p->terms; i++)
        s += w[i] * (i + 1);
    if (scale > 1e6)
        printf("large scale %g\n", scale);
    return c * x * x + s * x + scale;
}

struct state {
    double k;
    double last;
};

/* A struct that is not const, read and written by passive statements
 * only: passive with --independent x, its members are data. */
double noted(struct state *s, double x)
{
    double c = s->k * 2.0;
    s->last = c;
    return c * x * x;
}

/* Two outputs, of which --dependent y wants one: z gets no derivative. */
void split(double x, double *y, double *z)
{
    double t = x * x;
    y[0] = t + x;
    z[0] = t * 3.0;
}
