/* chain(x) = sum of x[i] x[i+1] for i < 300: d/dx[j] = x[j-1] + x[j+1]
 * (the terms that exist). */
#include <stdio.h>

#define N 301

double chain(const double *x);
double chain_d(const double *x, const double *d_x, double *d_return);

int main(void)
{
    double x[N], d_x[N] = {0};
    int j;
    for (j = 0; j < N; j++)
        x[j] = 0.5 + 0.01 * j;
    for (j = 0; j < N; j++) {
        double d = 0.0, value, expected = (j > 0 ? x[j - 1] : 0.0) + (j < N - 1 ? x[j + 1] : 0.0);
        d_x[j] = 1.0;
        value = chain_d(x, d_x, &d);
        d_x[j] = 0.0;
        if (value != chain(x) || d != expected) {
            printf("j %d: value %.17g (%.17g), derivative %.17g (%.17g)\n", j, value, chain(x), d, expected);
            return 1;
        }
    }
    return 0;
}
