/* The check of ssqfcn_d of cminpack's least-squares test set (sources/
 * cminpack/ssqfcn.c, f2c's one-based x and fvec): the residuals of each
 * of its eighteen problems, at the problem's sizes, at a point inside
 * the domain of all of them. */
#include "fd_check.h"

void ssqfcn_d(int m, int n, const double *x, const double *d_x, double *fvec, double *d_fvec, int nprob);

static int problem, rows, columns;

static void derivative(const double *in, const double *d_in, double *out, double *d_out)
{
    ssqfcn_d(rows, columns, in, d_in, out, d_out, problem);
}

static void values(const double *in, double *out)
{
    double seed[RW_MAX] = {0}, d_out[RW_MAX];
    derivative(in, seed, out, d_out);
}

int main(void)
{
    /* nprob, m, n: the sizes of the set's documentation */
    static const int sizes[18][3] = {{1, 10, 5},  {2, 10, 5},  {3, 10, 5},  {4, 2, 2},    {5, 3, 3},    {6, 4, 4},
                                     {7, 2, 2},   {8, 15, 3},  {9, 11, 4},  {10, 16, 3},  {11, 31, 6},  {12, 10, 3},
                                     {13, 10, 2}, {14, 20, 4}, {15, 8, 8},  {16, 10, 10}, {17, 33, 5},  {18, 65, 11}};
    double x[RW_MAX];
    char name[32];
    int p, k, differ = 0;
    for (p = 0; p < 18; p++) {
        problem = sizes[p][0];
        rows = sizes[p][1];
        columns = sizes[p][2];
        for (k = 0; k < columns; k++)
            x[k] = 0.3 + 0.1 * k;
        snprintf(name, sizeof name, "ssqfcn problem %d", problem);
        differ += rw_check(name, columns, rows, x, values, derivative);
    }
    return differ != 0;
}
