/* Returns x unchanged, so the derivative with respect to x is 1. */
double f(double x)
{
    return x;
}
