/* The helper square is called inside the initialiser of e. */
static double square(double x)
{
    return x * x;
}

double f(double x, double y)
{
    double e = square(x) + y;
    return e;
}
