/* The independent reference of the kernel tests: directional derivatives
 * by extrapolated central differences of the original compiled function.
 *
 * A kernel is seen as a map from n_in doubles to n_out doubles. Ridders'
 * method takes central differences (f(x + h d) - f(x - h d)) / 2h for a
 * shrinking sequence of h and extrapolates them to h = 0 (Richardson), one
 * tableau per output; it also estimates its own error, which the tests
 * require to be far below their tolerance, so that a poor reference is
 * reported as such and never passes a wrong derivative. */
#ifndef REFERENCE_H
#define REFERENCE_H

#define REFERENCE_MAX_OUT 64

typedef void (*KernelValues)(const double *in, double *out);

/* derivative[i] ~ d out[i] / dt of f(x + t * direction) at t = 0; error[i]
 * its estimated error. h is the first step (large: the extrapolation makes
 * up for it; small enough that x +- h d stays on x's side of any kink). */
void reference_derivative(KernelValues f, int n_in, int n_out, const double *x,
                          const double *direction, double h, double *derivative, double *error);

/* Compares one direction's derivative outputs, got[i * stride] for output
 * i, with the reference and its error. A reference whose error is above a
 * hundredth of the tolerance, or a derivative off by more than tolerance *
 * (1 + |reference|), is printed with the kernel's name, the output and the
 * direction. Returns how many were. */
int reference_compare(const char *name, int direction, int n_out, const double *got, int stride,
                      const double *reference, const double *error, double tolerance);

#endif
