/* The functions of reverse_cases.c and the signatures of their forward and
 * reverse versions, as kernels_d.h and kernels_b.h give them for kernels.c;
 * the reverse output is compiled with this header forced in front. */
#ifndef REVERSE_CASES_H
#define REVERSE_CASES_H

void prefix_product(double *a, const double *w);
double overwritten(double x, double y);
void squares(double *v, int n);

void prefix_product_d(double *a, double *d_a, const double *w, const double *d_w);
double overwritten_d(double x, const double *d_x, double y, const double *d_y, double *d_return);
void squares_d(double *v, double *d_v, int n);

void prefix_product_b(double *a, double *a_b, const double *w, double *w_b);
double overwritten_b(double x, double *x_b, double y, double *y_b, const double *ret_b);
void squares_b(double *v, double *v_b, int n);

#endif
