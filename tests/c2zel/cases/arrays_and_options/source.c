/* Arrays with index expressions, a compound assignment inside a loop, an
 * integer statement that stays as written, and every option. */
void axpy(double *y, const double *x, double a, int n)
{
    int i;
    for (i = 0; i < n; i++) {
        y[i] += a * x[i  +  1 /* next */] / n;
        n = n + 0;
    }
}
