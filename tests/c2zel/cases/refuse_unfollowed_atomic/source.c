/* The value of x passes through an _Atomic local before the product. */
double f(double x)
{
    _Atomic double a = x;
    return a * x;
}
