#include <assert.h>

double root(double x)
{
    assert(x >= 0.0);
    return x * x;
}
