/* What F_d does when a work array's companion cannot be allocated. The
 * output of pointers.c is compiled with calloc renamed failing_calloc,
 * which fails every time, while malloc succeeds: only the companions'
 * allocations fail (the sources' own calloc calls too, in heap_smooth,
 * which does not test them).
 *   failing_calloc tested: heap_energy_d, heap_backwards_d (in the
 *     condition that allocates it) and decay_objective_d test their work
 *     arrays against null, so each must take its own failure path
 *     (return -1) with the work array freed: LeakSanitizer, where the
 *     driver runs under it, reports one left allocated.
 *   failing_calloc untested: heap_smooth_d does not test them, so it must
 *     call the run-time header's out-of-memory routine, whose default
 *     writes its line and ends the program with abort(). */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#define G ad_GRAD_MAX_OF_TEST

double heap_energy_d(const double *x, const double *d_x, int n, double *d_return);
double decay_objective_d(int m, const double *x, const double *d_x, double *d_return);
double heap_backwards_d(const double *a, const double *d_a, int n, double *d_return);
void heap_smooth_d(const double *u, const double *d_u, double *v, double *d_v, int n);

void *failing_calloc(size_t count, size_t size);
void *failing_calloc(size_t count, size_t size)
{
    (void)count;
    (void)size;
    return NULL;
}

int main(int argc, char **argv)
{
    double x[3] = {0.5, 1.0, 1.5}, d_x[3 * G], v[3], d_v[3 * G], d_r[G];
    memset(d_x, 0, sizeof d_x);
    if (argc > 1 && strcmp(argv[1], "untested") == 0) {
        heap_smooth_d(x, d_x, v, d_v, 3);
        printf("heap_smooth_d returned instead of ending the program\n");
        return 1;
    }
    if (heap_energy_d(x, d_x, 3, d_r) != -1.0 || decay_objective_d(3, x, d_x, d_r) != -1.0 ||
        heap_backwards_d(x, d_x, 3, d_r) != -1.0) {
        printf("a work array's failed companion did not take the source's failure path\n");
        return 1;
    }
    return 0;
}
