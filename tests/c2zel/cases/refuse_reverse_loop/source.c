/* Sums n doubles in a loop; n of zero gives 0.0. */
double sum(const double *a, int n)
{
    double s = 0.0;
    for (int i = 0; i < n; i++)
        s += a[i];
    return s;
}
