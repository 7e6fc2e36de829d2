/* An array with an initialiser list is declared inside the loop body. */
double sum(const double *a, int n)
{
    double s = 0.0;
    for (int i = 0; i < n; i++) {
        double w[2] = {1.0, 2.0};
        s += w[i % 2] * a[i];
    }
    return s;
}
