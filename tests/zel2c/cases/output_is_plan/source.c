/* A polynomial in two variables: straight-line code. */
double poly(double x, double y)
{
    double t = x * x;
    t = t * y + 3.0 * x;
    t -= y / 2;
    return t;
}
