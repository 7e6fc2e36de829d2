/*
 * Squares x times I, so creal gives minus x squared.
 */
#include <complex.h>

double f(double x)
{
    double _Complex z = x * I;
    return creal(z * z);
}
