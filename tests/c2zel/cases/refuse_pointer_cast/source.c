/* The pointer p is made by casting an untyped parameter. */
double peek(const double *a, const void *raw)
{
    const double *p = (const double *) raw;
    return p[0] * a[0];
}
