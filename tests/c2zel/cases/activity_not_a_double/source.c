/* A step of size h, a count n and a table that only h fills. */
double f(double x, double h, int n, const double *c, double *table)
{
    table[0] = h * n;
    return c[0] * x * x;
}
