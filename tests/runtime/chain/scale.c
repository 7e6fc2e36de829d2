/* r = k * x * x + x[0] * x[n-1] for a vector x, written into y too. */
double scale(double *y, const double *x, int n, double k)
{
    double r = 0.0;
    int i;
    for (i = 0; i < n; ++i) {
        y[i] = k * x[i] * x[i];
        r += y[i];
    }
    return r + x[0] * x[n - 1];
}
