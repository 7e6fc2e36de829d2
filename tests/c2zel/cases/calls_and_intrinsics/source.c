/* Math calls hoisted, a call of another function of the file, a local
 * array, casts, a macro constant, ++ on a double, a return. */
#include <math.h>
#define N 3
static double sq(double u)
{
    return u * u;
}
double g(double x, double t[N], int k)
{
    double s = sin(x * 2.0) + sq(x);
    double w[2] = {1.0, 2.0};
    w[k % 2] = pow(s, 2.0) * (double) k - -x;
    t[0] = sqrt(w[0]) + N;
    x++;
    return fabs(s) / (k + 1);
}
