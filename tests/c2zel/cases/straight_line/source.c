/* Straight-line code: a declaration with an initialiser and a return. */
double f(double x, double y)
{
    double z = x * y + 2.0;
    return z / y;
}
