/* A return stands before the last assignment of the body. */
double f(double x)
{
    double y = x * x;
    return y;
    y = y + 1.0;
}
