/* Reverse mode takes doubles only, so far. */
float f(float x)
{
    return x * x;
}

void g(long double *y)
{
    y[0] = y[0] * 2.0L;
}
