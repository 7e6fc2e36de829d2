/* The C function the project differentiates: f(x, y) = 3 x^2 y + y. */
double f(double x, double y)
{
    double s = 3.0 * x * x;
    return s * y + y;
}
