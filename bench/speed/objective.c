/* The objective of the reverse benchmark (reverse_bench.c): the extended
 * Rosenbrock function of n inputs, a sum of n - 1 terms, each two
 * statements and an accumulation, as an optimiser's test function is
 * written. */
double rosenbrock_n(const double *x, int n)
{
    double f = 0.0;
    for (int i = 0; i + 1 < n; i++) {
        const double a = x[i + 1] - x[i] * x[i];
        const double b = 1.0 - x[i];
        f += 100.0 * a * a + b * b;
    }
    return f;
}
