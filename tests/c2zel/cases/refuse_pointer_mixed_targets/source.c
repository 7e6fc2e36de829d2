/* Depending on k, p points into the parameter or into a constant table. */
static const double unit[2] = {1.0, 1.0};

double scaled(const double *a, int k)
{
    const double *p;
    if (k > 0)
        p = a;
    else
        p = unit;
    return p[0] * a[1];
}
