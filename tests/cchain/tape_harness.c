/* The tape of F_b (reverse mode) under its memory routines, replaced by
 * tape_hooks.h: long_loop_b of reverse_cases.c must
 *   - grow its tape by doubling, from its first 256 slots of 8 bytes, and
 *     give the memory back before it returns (every realloc'd block freed);
 *   - give on 8 threads at once, each calling it again and again, results
 *     identical to the one-thread result, bit for bit (the tape is F_b's
 *     local; ThreadSanitizer watches where the C compiler has it);
 *   - when a growth fails, call the out-of-memory routine with the bytes
 *     it asked for, and go no further.
 * The last check ends the program from the routine: it prints what it got
 * and exits 0, which run_tape.cmake compares. */
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "reverse_cases.h"
#include "tape_hooks.h"

#define N 3
#define PASSES 2000
#define THREADS 8
#define CALLS 20

static pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;
static int growths = 0, frees = 0, live = 0;
static int fail_at = -1; /* the growth that fails, from 0; -1 for none */

void *tape_test_realloc(void *p, size_t bytes)
{
    void *q = NULL;
    pthread_mutex_lock(&lock);
    if (growths != fail_at) {
        q = realloc(p, bytes);
        live += p == NULL;
    }
    growths++;
    pthread_mutex_unlock(&lock);
    return q;
}

void tape_test_free(void *p)
{
    pthread_mutex_lock(&lock);
    frees++;
    live--;
    pthread_mutex_unlock(&lock);
    free(p);
}

void tape_test_out_of_memory(size_t bytes)
{
    printf("the out-of-memory routine was called for %lu bytes\n", (unsigned long)bytes);
    exit(0);
}

static const double a[N] = {0.3, 0.7, 0.5};
static const double x = 0.6;

typedef struct {
    double value, a_b[N], x_b;
} Gradient;

static void gradient(Gradient *g)
{
    const double seed = 1.0;
    memset(g, 0, sizeof *g);
    g->value = long_loop_b(a, g->a_b, N, x, &g->x_b, PASSES, &seed);
}

static Gradient alone;
static int differ = 0;

static void *calls(void *unused)
{
    Gradient g;
    int c;
    (void)unused;
    for (c = 0; c < CALLS; c++) {
        gradient(&g);
        if (memcmp(&g, &alone, sizeof g) != 0) {
            pthread_mutex_lock(&lock);
            differ++;
            pthread_mutex_unlock(&lock);
        }
    }
    return NULL;
}

int main(void)
{
    pthread_t threads[THREADS];
    int t, failures = 0;

    gradient(&alone);
    printf("one call: %d growths, %d frees, %d blocks left\n", growths, frees, live);
    if (growths < 8 || frees != 1 || live != 0)
        failures++;

    for (t = 0; t < THREADS; t++)
        if (pthread_create(&threads[t], NULL, calls, NULL) != 0)
            return 2;
    for (t = 0; t < THREADS; t++)
        pthread_join(threads[t], NULL);
    printf("%d threads, %d calls each: %d results differ from the one-thread result, %d blocks left\n",
           THREADS, CALLS, differ, live);
    if (differ != 0 || live != 0)
        failures++;
    if (failures > 0)
        return 1;

    fail_at = growths + 2;
    gradient(&alone);
    printf("F_b returned after its tape could not grow\n");
    return 1;
}
