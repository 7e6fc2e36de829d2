/* The loop condition itself advances p, so the body reads p[-1]. */
double until_zero(const double *a)
{
    const double *p = a;
    double s = 0.0;
    while (*p++ != 0.0)
        s += p[-1];
    return s;
}
