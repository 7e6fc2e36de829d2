/* A local array whose derivative object is too large for the stack at
 * many directions (LARGE_N doubles times ad_GRAD_MAX): F_d takes it from
 * the heap and gives it back on each way out, the early return, the goto
 * to the last return and the last return itself. */
#define LARGE_N 1100

double large_local(const double *x, int n, int mode)
{
    double t[LARGE_N];
    double s = 0.0;
    int i;
    if (n > LARGE_N)
        return 0.0;
    for (i = 0; i < n; i++)
        t[i] = x[i] * x[i];
    if (mode == 1)
        return t[0] * x[1];
    if (mode == 2)
        goto out;
    for (i = 0; i < n; i++)
        s += t[i] * x[(i + 1) % n];
out:
    return s + t[n - 1];
}
