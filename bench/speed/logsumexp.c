/* The log-sum-exp kernel of the speed benchmark, beside the five it takes
 * from the kernel table (tests/cchain/kernels.c): log(exp(z[0]) + ... +
 * exp(z[n-1])), shifted by the largest z so that no exp overflows. */
#include <math.h>

double logsumexp(const double *z, int n)
{
    double m = z[0], sum = 0.0;
    int i;
    for (i = 1; i < n; i++)
        if (z[i] > m)
            m = z[i];
    for (i = 0; i < n; i++)
        sum += exp(z[i] - m);
    return m + log(sum);
}
