/* The tape test's memory routines (tape_harness.c), put in front of the
 * reverse output with -include: the tape's realloc, free and
 * out-of-memory routine replaced as docs/runtime-library.md says, so that
 * the test counts the tape's growths and frees and makes a growth fail
 * (which the default out-of-memory routine then reports). */
#ifndef TAPE_HOOKS_H
#define TAPE_HOOKS_H

#include <stddef.h>

void *tape_test_realloc(void *p, size_t bytes);
void tape_test_free(void *p);

#define AD_ADJ_REALLOC(p, bytes) tape_test_realloc((p), (bytes))
#define AD_ADJ_FREE(p) tape_test_free(p)
/* Without TAPE_DEFAULT_OUT_OF_MEMORY, the out-of-memory routine too. */
#ifndef TAPE_DEFAULT_OUT_OF_MEMORY
#define AD_ADJ_OUT_OF_MEMORY tape_test_out_of_memory
#endif

#endif
