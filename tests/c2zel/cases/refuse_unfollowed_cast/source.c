/* A void pointer is cast and indexed within one expression. */
double f(double x, void *v)
{
    return ((double *)v)[0] * x;
}
