/* The product reaches x through a global pointer aimed at a local array. */
double *keep;
double f(double x)
{
    double a[1];
    a[0] = x;
    keep = a;
    return *keep * x;
}
