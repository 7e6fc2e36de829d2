/* The functions of reverse_cases.c and the signatures of their forward and
 * reverse versions, as kernels_d.h and kernels_b.h give them for kernels.c;
 * the reverse output is compiled with this header forced in front. */
#ifndef REVERSE_CASES_H
#define REVERSE_CASES_H

/* The array parameters without const (a of prefix_product and overwritten_in_loop, v of squares)
   are updated in place, so the harness copies its inputs before a call. The others return one
   double. */
void prefix_product(double *a, const double *w);
double overwritten(double x, double y);
void squares(double *v, int n);
double zero_trips(const double *a, int n, double x);
double geometric(double x, double r);
double nested_exit(const double *a, int n, int stop);
void overwritten_in_loop(double *a, int n, double x);
double long_loop(const double *a, int n, double x, int passes);
double helper_in_loop(const double *a, int n, double x);

/* A forward version adds, after each double parameter, a pointer to its derivatives; the int
   parameters get none. An updated array's d_ pointer is not const, because it carries derivatives
   in and out. The derivative of a returned value goes to d_return, the last parameter. */
void prefix_product_d(double *a, double *d_a, const double *w, const double *d_w);
double overwritten_d(double x, const double *d_x, double y, const double *d_y, double *d_return);
void squares_d(double *v, double *d_v, int n);
double zero_trips_d(const double *a, const double *d_a, int n, double x, const double *d_x, double *d_return);
double geometric_d(double x, const double *d_x, double r, const double *d_r, double *d_return);
double nested_exit_d(const double *a, const double *d_a, int n, int stop, double *d_return);
void overwritten_in_loop_d(double *a, double *d_a, int n, double x, const double *d_x);
double long_loop_d(const double *a, const double *d_a, int n, double x, const double *d_x, int passes,
                   double *d_return);
double helper_in_loop_d(const double *a, const double *d_a, int n, double x, const double *d_x, double *d_return);

/* A reverse version still returns F's value. Its adjoint pointers are writable even for const
   arrays and scalars, since the results are added there; only ret_b, the seed of the returned
   value, is const. */
void prefix_product_b(double *a, double *a_b, const double *w, double *w_b);
double overwritten_b(double x, double *x_b, double y, double *y_b, const double *ret_b);
void squares_b(double *v, double *v_b, int n);
double zero_trips_b(const double *a, double *a_b, int n, double x, double *x_b, const double *ret_b);
double geometric_b(double x, double *x_b, double r, double *r_b, const double *ret_b);
double nested_exit_b(const double *a, double *a_b, int n, int stop, const double *ret_b);
void overwritten_in_loop_b(double *a, double *a_b, int n, double x, double *x_b);
double long_loop_b(const double *a, double *a_b, int n, double x, double *x_b, int passes, const double *ret_b);
double helper_in_loop_b(const double *a, double *a_b, int n, double x, double *x_b, const double *ret_b);

#endif
