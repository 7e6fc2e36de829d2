/* The target of p is whatever the call of row returns. */
double *row(double *a, int i);

double first(double *a, int n)
{
    double *p = row(a, n);
    return p[0] * a[0];
}
