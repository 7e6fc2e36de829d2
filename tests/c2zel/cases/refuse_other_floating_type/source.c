/* The product with a __float128 local is converted to double on return. */
double f(double x)
{
    __float128 s = 1.0;
    return x * s;
}
