/* The tape's memory, measured (reverse_measure.h). Memory the tape gets is
 * painted with a pattern no slot holds in practice; when the tape gives it
 * back, the last word that is not the pattern is the highest the tape
 * wrote, its high-water mark. The sum of the blocks alive is the heap the
 * tape holds; its largest value is the peak. One F_b at a time. */
#include "reverse_measure.h"

#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#define PAINT 0xA5u
#define BLOCKS_MAX 64

static struct {
    void *p;
    size_t bytes;
} blocks[BLOCKS_MAX];
static size_t live;

MeasureCounts measure_counts;

/* The entry of block p; of NULL, a free one. */
static int entry_of(const void *p)
{
    for (int b = 0; b < BLOCKS_MAX; b++)
        if (blocks[b].p == p)
            return b;
    abort(); /* more blocks alive than the benchmark's F_b hold */
}

/* The bytes of a block up to its last word that is not the pattern. */
static size_t written(const unsigned char *p, size_t bytes)
{
    uint64_t paint;
    memset(&paint, PAINT, sizeof paint);
    for (size_t end = bytes / sizeof paint; end > 0; end--) {
        uint64_t word;
        memcpy(&word, p + (end - 1) * sizeof paint, sizeof word);
        if (word != paint)
            return end * sizeof paint;
    }
    return 0;
}

void *measure_realloc(void *p, size_t bytes)
{
    const int b = entry_of(p);
    const size_t old = blocks[b].bytes;
    unsigned char *q = realloc(p, bytes);
    if (q == NULL)
        return NULL;
    if (bytes > old)
        memset(q + old, PAINT, bytes - old);
    blocks[b].p = q;
    blocks[b].bytes = bytes;
    live = live - old + bytes;
    if (live > measure_counts.peak_heap)
        measure_counts.peak_heap = live;
    return q;
}

void measure_free(void *p)
{
    const int b = entry_of(p);
    measure_counts.written += written(p, blocks[b].bytes);
    live -= blocks[b].bytes;
    blocks[b].p = NULL;
    blocks[b].bytes = 0;
    free(p);
}
