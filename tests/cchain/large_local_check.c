/* The check of large_local_d (large_local.c) at LARGE_N inputs and as many
 * directions, the seed the identity: direction k of the result is the
 * derivative by x[k], compared with central finite differences at a few k,
 * for each way out. With glibc, the memory F_d takes from the heap must
 * all be given back. */
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#define LARGE_N 1100

double large_local(const double *x, int n, int mode);
double large_local_d(const double *x, const double *d_x, int n, int mode, double *d_return);

/* The bytes in use from the heap, mapped blocks included. */
static size_t heapInUse(void)
{
#ifdef __GLIBC__
    struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
#else
    return 0;
#endif
}

int main(void)
{
    static const int checked[] = {0, 1, 2, 549, 1098, 1099};
    double *x = malloc(LARGE_N * sizeof(double));
    double *seed = calloc((size_t)LARGE_N * LARGE_N, sizeof(double));
    double *d = malloc(LARGE_N * sizeof(double));
    int failures = 0, mode, k, j;
    if (!x || !seed || !d)
        return 2;
    for (j = 0; j < LARGE_N; j++) {
        x[j] = 0.5 + 0.001 * j;
        seed[(size_t)j * LARGE_N + j] = 1.0;
    }
    for (mode = 0; mode < 3; mode++) {
        size_t before = heapInUse();
        double value = large_local_d(x, seed, LARGE_N, mode, d);
        if (heapInUse() != before) {
            printf("mode %d: %lu bytes of the heap not given back\n", mode, (unsigned long)(heapInUse() - before));
            failures++;
        }
        if (value != large_local(x, LARGE_N, mode)) {
            printf("mode %d: value %.17g, F gives %.17g\n", mode, value, large_local(x, LARGE_N, mode));
            failures++;
        }
        for (k = 0; k < (int)(sizeof checked / sizeof checked[0]); k++) {
            const int i = checked[k];
            const double h = 1e-6, saved = x[i];
            double up, down, fd;
            x[i] = saved + h;
            up = large_local(x, LARGE_N, mode);
            x[i] = saved - h;
            down = large_local(x, LARGE_N, mode);
            x[i] = saved;
            fd = (up - down) / (2 * h);
            if (fabs(fd - d[i]) > 1e-6 * (1.0 + fabs(fd))) {
                printf("mode %d: d/dx[%d] = %.17g, finite differences %.17g\n", mode, i, d[i], fd);
                failures++;
            }
        }
    }
    free(x);
    free(seed);
    free(d);
    return failures == 0 ? 0 : 1;
}
