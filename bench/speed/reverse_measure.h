/* The tape's realloc and free in the reverse benchmark's measured copy of
 * F_b (reverse_bench.c), put in front of it with -include: they note the
 * tape's high-water mark and the peak of the heap it holds. */
#ifndef REVERSE_MEASURE_H
#define REVERSE_MEASURE_H

#include <stddef.h>

/* What the tape took in the calls since the counts were last zero: the
 * bytes it wrote up to its high-water mark, and the peak of its heap. */
typedef struct {
    size_t written, peak_heap;
} MeasureCounts;
extern MeasureCounts measure_counts;

void *measure_realloc(void *p, size_t bytes);
void measure_free(void *p);
#define AD_ADJ_REALLOC(p, bytes) measure_realloc((p), (bytes))
#define AD_ADJ_FREE(p) measure_free(p)

#endif
