/* A helper that kernels.c calls and another file defines (supplied.c), and
 * its derivative version in the chain's calling convention: declared here,
 * the derivative lets adjoint-c differentiate through the helper. */
#ifndef SUPPLIED_H
#define SUPPLIED_H

double logistic(double x);
double logistic_d(double x, const double *d_x, double *d_return);

#endif
