/*
 * Scales the modulus of a complex parameter taken by value.
 */
#include <complex.h>

double modulus(double _Complex z, double scale)
{
    return scale * cabs(z);
}
