/* Functions whose finite differences are ill-conditioned, for the check of
 * adjoint-c --check: their derivative code is right, and the check must
 * not call it wrong. The central differences lose most of their digits to
 * rounding (a large value beside a small change, terms that cancel), which
 * the reference's error estimate counts, so the tolerance widens by as
 * much and the components are reported as checked loosely. */
#include <math.h>

/* A large constant beside a small change: the differences lose ten digits. */
double offset_sine(double x)
{
    return 1.0e10 + sin(x);
}

/* (x + K)^2 - K^2 - 2 K x is x^2, computed from numbers of size K^2. */
double cancelling(double x, double y)
{
    const double k = 1.0e6;
    double s = (x + k) * (x + k);
    return s - k * k - 2.0 * k * x + y;
}
