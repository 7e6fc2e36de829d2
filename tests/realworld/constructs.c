/* The forms of numerical C that the realworld survey met and the chain
 * now takes, one small function each, checked with adjoint-c --check:
 * declarations whose type a macro spells (cminpack's real), an assignment
 * to a double inside the condition of an if or a switch (Numerical
 * Recipes' if ((ax = fabs(x)) < 8.0)), ++ and -- before a double inside an
 * expression (ser += cof[j] / ++y), a statement of several assignments
 * as the body of a loop without braces, and a division by a constant that
 * a macro writes (x / M_SQRT2). */
#include <math.h>

#define real double
#define REAL_CONST const real

/* real s, t;  const real c = ...;  static real k = ...; */
real macro_types(real x, const real *v, int n)
{
    real s = 0., t;
    REAL_CONST c = 2.0 * x;
    static real k = 0.5;
    int i;
    for (i = 0; i < n; ++i) {
        t = v[i] * c;
        s += t * t + k * v[i];
    }
    return sqrt(s);
}

/* if ((a = e) < c), an else if, a switch, the left side of && */
double condition_assignments(double x, double y)
{
    double a, b, r = 0.0;
    if ((a = fabs(x - 1.0)) < 0.25)
        r = a * y;
    else if (y > 1.4)
        r = -y;
    else if ((b = x * y) > 0.8 && x > 0.0)
        r = b * b + a;
    else
        r = a - y;
    switch ((int)(b = 3.0 * y)) {
    case 2:
        r += b;
        break;
    default:
        r -= b * x;
    }
    return r;
}

/* A label before the if: a jump back runs the assignment again. */
double condition_in_a_loop(double x, int n)
{
    double t, r = 0.0;
    int k = 0;
again:
    if ((t = sin(x * (k + 1))) > 0.0) r += t * x;
    if (++k < n) goto again;
    return r;
}

/* ser += cof[j] / ++y;  z = x * --y; */
double pre_steps(double xx)
{
    static const double cof[3] = {1.5, -0.25, 0.125};
    double x, y, ser = 1.0;
    int j;
    y = x = xx;
    for (j = 0; j < 3; j++) ser += cof[j] / ++y;
    return log(ser / x) + x * --y;
}

/* a += b = e;  as the body of a for without braces */
double chained_body(double x, int n)
{
    double a = 0.0, b = 0.0;
    int i;
    for (i = 0; i < n; i++)
        a += b = a * x + 1.0;
    return a + b;
}

/* The normal distribution's cdf, as statistics code writes it. */
double normal_cdf(double x, double mu, double sigma)
{
    double z = (x - mu) / sigma;
    return 0.5 * erfc(-z / M_SQRT2);
}
