/* The kernels of kernels.c and the signatures their derivative versions
 * must have: each parameter followed by its derivative object (const for a
 * scalar and for a const array), passive parameters as they are, and
 * d_return last for a double result. The harness calls through these; the
 * tests also compile the generated file with this header forced in front,
 * so that a generated signature that differs is a compile error. */
#ifndef KERNELS_D_H
#define KERNELS_D_H

/* The sum starts from c[n - 1], so n must be at least 1. For c = {1, 2, 3} and x = 2, p goes 3, 8,
   17. */
double horner(const double *c, int n, double x);
double dot(const double *a, const double *b, int n);
/* Each y[i] is cleared before its row is summed, so y must not overlap x or A. */
void matvec(const double *A, const double *x, double *y, int m, int n);
void pendulum_rhs(const double *y, double damping, double *f);
void rk4_step(double *y, double h, double damping);
void euler_lotka_volterra(double *u, double h, int steps);
double newton_cbrt(double a);
double relax(double x, double s, int n);
/* An n above 64 returns with u unchanged. The helper adds n before taking the remainder, so the
   left neighbour of index 0 is n - 1 and not -1. */
void heat_periodic(double *u, int n, int steps, double nu);
void softmax(const double *z, double *p, int n);
void rotate2(double *v, double theta);
double norm2(const double *v, int n);
double norm3_hypot(double x, double y, double z);
/* The divisors are the count of values kept, not n: {1, NaN, 3} gives mean 2 and variance 2. A
   finite variance needs at least two kept values. */
void mean_variance(const double *x, int n, double *out);
double piecewise(double x, double y);
double weighted_energy(double x, double y, double w);
double transcendental(double x, double y);
double transcendental2(double x, double y);
double transcendental3(double x, double y);
/* CM(chained) in kernels.c expands to this name. At x = 2, y = 3: c = 1, p = 9, f = -17, b = 9, a
   = 10, then c = 6 and the result is -170 + 54 = -116. */
double cm_chained(double x, double y);
double clipped(double x, double y);
double table_poly(double x, double y);
/* The value jumps where x * y passes 1: the polynomial is 1.625 at exactly 1 and tends to 0.5625
   just above, so a finite difference must not straddle it. */
double fortran_style(double x, double y);
double saved_scale(double x, double y);
void projectile(const double *v, double *range, int model);
void smooth3(const double *u, double *out, int n);
double unsigned_weights(const double *x, int n);
double branch_not_taken(double x);

/* d_x is a pointer although x is a plain value, because it holds one entry per direction, as
   d_return does. */
double horner_d(const double *c, const double *d_c, int n, double x, const double *d_x,
                double *d_return);
double dot_d(const double *a, const double *d_a, const double *b, const double *d_b, int n,
             double *d_return);
void matvec_d(const double *A, const double *d_A, const double *x, const double *d_x, double *y,
              double *d_y, int m, int n);
void pendulum_rhs_d(const double *y, const double *d_y, double damping, const double *d_damping,
                    double *f, double *d_f);
/* d_y carries the seed in and the result out, so it must be set before the call and seeded again
   before a repeat. */
void rk4_step_d(double *y, double *d_y, double h, const double *d_h, double damping,
                const double *d_damping);
void euler_lotka_volterra_d(double *u, double *d_u, double h, const double *d_h, int steps);
double newton_cbrt_d(double a, const double *d_a, double *d_return);
/* The kernel overwrites x and s, but d_x and d_s are const, so their changing derivatives have to
   live in local copies. */
double relax_d(double x, const double *d_x, double s, const double *d_s, int n, double *d_return);
void heat_periodic_d(double *u, double *d_u, int n, int steps, double nu, const double *d_nu);
void softmax_d(const double *z, const double *d_z, double *p, double *d_p, int n);
void rotate2_d(double *v, double *d_v, double theta, const double *d_theta);
double norm2_d(const double *v, const double *d_v, int n, double *d_return);
double norm3_hypot_d(double x, const double *d_x, double y, const double *d_y, double z,
                     const double *d_z, double *d_return);
void mean_variance_d(const double *x, const double *d_x, int n, double *out, double *d_out);
double piecewise_d(double x, const double *d_x, double y, const double *d_y, double *d_return);
double weighted_energy_d(double x, const double *d_x, double y, const double *d_y, double w,
                         const double *d_w, double *d_return);
double transcendental_d(double x, const double *d_x, double y, const double *d_y,
                        double *d_return);
double transcendental2_d(double x, const double *d_x, double y, const double *d_y,
                         double *d_return);
double transcendental3_d(double x, const double *d_x, double y, const double *d_y,
                         double *d_return);
double cm_chained_d(double x, const double *d_x, double y, const double *d_y, double *d_return);
double clipped_d(double x, const double *d_x, double y, const double *d_y, double *d_return);
double table_poly_d(double x, const double *d_x, double y, const double *d_y, double *d_return);
double fortran_style_d(double x, const double *d_x, double y, const double *d_y, double *d_return);
/* The kernel fills its static scale and w on the first call, and later calls reuse them. This
   kernel has no counterpart in kernels_b.h. */
double saved_scale_d(double x, const double *d_x, double y, const double *d_y, double *d_return);
void projectile_d(const double *v, const double *d_v, double *range, double *d_range, int model);
/* out must not overlap u, since u[i - 1] is read after out[i - 1] has been written. */
void smooth3_d(const double *u, const double *d_u, double *out, double *d_out, int n);
double unsigned_weights_d(const double *x, const double *d_x, int n, double *d_return);
double branch_not_taken_d(double x, const double *d_x, double *d_return);

#endif
