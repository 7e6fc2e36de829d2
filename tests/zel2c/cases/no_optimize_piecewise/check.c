/* piece(x, k): w = (x, 2x); k = 1: w[0] - w[0] = 0; k = 2: w[1] - w[0] = x;
 * k <= 0: -w[1] = -2x. Both directions carry the seeds 1 and 3 for x. */
#include <stdio.h>

double piece(double x, int k);
double piece_d(double x, const double *d_x, int k, double *d_return);

int main(void)
{
    const double d_x[2] = {1.0, 3.0};
    const int ks[3] = {1, 2, 0};
    const double slopes[3] = {0.0, 1.0, -2.0};
    int i, bad = 0;
    for (i = 0; i < 3; ++i) {
        double d_return[2];
        double value = piece_d(0.625, d_x, ks[i], d_return);
        if (value != piece(0.625, ks[i]) || d_return[0] != slopes[i] || d_return[1] != 3.0 * slopes[i]) {
            printf("k = %d: value %g (%g), d_return %g %g (%g %g)\n", ks[i], value, piece(0.625, ks[i]), d_return[0],
                   d_return[1], slopes[i], 3.0 * slopes[i]);
            bad = 1;
        }
    }
    return bad;
}
