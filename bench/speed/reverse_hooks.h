/* The reverse benchmark's realloc for the tape (reverse_bench.c), put in
 * front of the reverse outputs with -include: it notes the largest size
 * the tape asked for. */
#ifndef REVERSE_HOOKS_H
#define REVERSE_HOOKS_H

#include <stddef.h>

void *bench_realloc(void *p, size_t bytes);
#define AD_ADJ_REALLOC(p, bytes) bench_realloc((p), (bytes))

#endif
