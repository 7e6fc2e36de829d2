/* The reverse-mode versions of the kernels of kernels.c, as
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
double horner_b(const double *c, double *c_b, int n, double x, double *x_b, const double *ret_b);
double dot_b(const double *a, double *a_b, const double *b, double *b_b, int n, const double *ret_b);
void matvec_b(const double *A, double *A_b, const double *x, double *x_b, double *y, double *y_b, int m,
              int n);
void euler_lotka_volterra_b(double *u, double *u_b, double h, double *h_b, int steps);
double newton_cbrt_b(double a, double *a_b, const double *ret_b);
double relax_b(double x, double *x_b, double s, double *s_b, int n, const double *ret_b);
void heat_periodic_b(double *u, double *u_b, int n, int steps, double nu, double *nu_b);
void softmax_b(const double *z, double *z_b, double *p, double *p_b, int n);
double norm2_b(const double *v, double *v_b, int n, const double *ret_b);
void mean_variance_b(const double *x, double *x_b, int n, double *out, double *out_b);
double piecewise_b(double x, double *x_b, double y, double *y_b, const double *ret_b);
double transcendental3_b(double x, double *x_b, double y, double *y_b, const double *ret_b);
double clipped_b(double x, double *x_b, double y, double *y_b, const double *ret_b);
double table_poly_b(double x, double *x_b, double y, double *y_b, const double *ret_b);
double fortran_style_b(double x, double *x_b, double y, double *y_b, const double *ret_b);
void projectile_b(const double *v, double *v_b, double *range, double *range_b, int model);
void smooth3_b(const double *u, double *u_b, double *out, double *out_b, int n);
double unsigned_weights_b(const double *x, double *x_b, int n, const double *ret_b);
double branch_not_taken_b(double x, double *x_b, const double *ret_b);
void rk4_step_b(double *y, double *y_b, double h, double *h_b, double damping, double *damping_b);
double weighted_energy_b(double x, double *x_b, double y, double *y_b, double w, double *w_b,
                         const double *ret_b);
double cm_chained_b(double x, double *x_b, double y, double *y_b, const double *ret_b);

#endif
