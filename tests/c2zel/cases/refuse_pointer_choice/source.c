/* A conditional expression picks at run time which array p points into. */
double pick(const double *a, const double *b, int k)
{
    const double *p = k > 0 ? a : b;
    return p[0] * p[1];
}
