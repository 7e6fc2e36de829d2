struct holder { double *p; };
double f(double x)
{
    double a[1];
    struct holder h;
    a[0] = x;
    h.p = a;
    return h.p[0] * x;
}
