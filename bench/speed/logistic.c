/* The second objective of the reverse benchmark (reverse_bench.c): the
 * loss of a logistic regression of n weights over eight samples, with a
 * small ridge term, as a machine-learning fit writes it. The samples'
 * features are small integers made from their indices, so that the loss
 * has no input but the weights and costs F and F_b the same to make. */
#include <math.h>

#define LOGISTIC_SAMPLES 8

double logistic_loss(const double *w, int n)
{
    double loss = 0.0;
    for (int k = 0; k < LOGISTIC_SAMPLES; k++) {
        const double label = k % 2 ? 1.0 : -1.0;
        double z = 0.0;
        for (int j = 0; j < n; j++)
            z += w[j] * (double)(((j * 7 + k * 3) & 15) - 8);
        loss += log(1.0 + exp(-label * z));
    }
    for (int j = 0; j < n; j++)
        loss += 0.5e-3 * w[j] * w[j];
    return loss;
}
