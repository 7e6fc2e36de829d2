/* The reverse-mode versions of the straight-line kernels of kernels.c, as
 * adjoint-c --reverse must write them: each active parameter followed by
 * its adjoint (double * always: adjoints are written), passive parameters
 * as they are, and the seed ret_b last for a double result. The tests
 * compile the generated file with this header forced in front, so that a
 * generated signature that differs is a compile error. */
#ifndef KERNELS_B_H
#define KERNELS_B_H

void pendulum_rhs_b(const double *y, double *y_b, double damping, double *damping_b, double *f,
                    double *f_b);
void rotate2_b(double *v, double *v_b, double theta, double *theta_b);
double norm3_hypot_b(double x, double *x_b, double y, double *y_b, double z, double *z_b,
                     const double *ret_b);
double transcendental_b(double x, double *x_b, double y, double *y_b, const double *ret_b);
double transcendental2_b(double x, double *x_b, double y, double *y_b, const double *ret_b);

#endif
