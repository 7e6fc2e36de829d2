/* The C function the project differentiates: f(x, y) = 3 x^2 y + y. */
#include "poly_constants.h"
#include "poly_term.h"

double f(double x, double y)
{
    double s = POLY_FACTOR * x * x;
    return s * y + POLY_TERM * y;
}
