/* The product reads the double member of a union passed by value. */
union pair { double u; long bits; };
double f(double x, union pair p)
{
    return x * p.u;
}
