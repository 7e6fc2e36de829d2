/* The assignment to a runs only when x is positive, since && skips it otherwise. */
double f(double x, double y)
{
    double a = 0.0;
    if (x > 0.0 && (a = y) > 1.0)
        return a;
    return x;
}
