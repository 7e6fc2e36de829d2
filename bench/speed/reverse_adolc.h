/* The reverse benchmark's ADOL-C column (reverse_adolc.cpp), for the C
 * program reverse_bench.c: the functions of its table over ADOL-C's taped
 * adouble, traced, and the adjoint of a trace's inputs for a seed of its
 * outputs. A function's inputs and outputs are flat arrays of doubles in
 * the order reverse_bench.c lays them out. */
#ifndef REVERSE_ADOLC_H
#define REVERSE_ADOLC_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The functions traced: their numbers in reverse_adolc_trace. */
enum {
    TRACE_HORNER,
    TRACE_MATVEC,
    TRACE_RK4_STEP,
    TRACE_HEAT,
    TRACE_LOGSUMEXP,
    TRACE_NORM2,
    TRACE_ROSENBROCK,
    TRACE_LOGISTIC
};

/* Traces function `function` of size n at the inputs x into tape `tag`;
 * returns the operations the trace holds. Tags are below 64. */
size_t reverse_adolc_trace(short tag, int function, int n, const double *x);

/* The same trace again, with the buffers the first one fitted. */
void reverse_adolc_retrace(short tag, int function, int n, const double *x);

/* x_b = seed^T J at x by the trace `tag` of `inputs` inputs and `outputs`
 * outputs: its forward sweep at x, then its reverse sweep. */
void reverse_adolc_adjoint(short tag, int inputs, int outputs, const double *x, const double *seed,
                           double *x_b);

#ifdef __cplusplus
}
#endif

#endif
