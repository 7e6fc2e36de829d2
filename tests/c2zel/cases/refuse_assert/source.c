/*
 * An assert is the left operand of a comma inside the return.
 */
#include <assert.h>

double root(double x)
{
    return (assert(x >= 0.0), x * x);
}
