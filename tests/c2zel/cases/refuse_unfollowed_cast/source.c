double f(double x)
{
    double a[1];
    void *v = a;
    a[0] = x;
    return ((double *)v)[0] * x;
}
