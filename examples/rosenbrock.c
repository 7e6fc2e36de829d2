/* The Rosenbrock function of n variables: the C example of the tutorial
 * (docs/c-tutorial.md). adjoint-c rosenbrock.c rosenbrock_d.c writes
 * rosenbrock_d, which returns the same value and its derivatives. */
double rosenbrock(const double *x, int n)
{
    double f = 0.0;
    for (int i = 0; i + 1 < n; i++) {
        double a = x[i + 1] - x[i] * x[i];
        double b = 1.0 - x[i];
        f += 100.0 * a * a + b * b;
    }
    return f;
}
