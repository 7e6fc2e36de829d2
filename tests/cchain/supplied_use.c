/* Calls a helper of another file (supplied.c) through the derivative
 * version that file defines, declared here in the chain's calling
 * convention: adjoint-c differentiates this file alone. */
double logistic(double x);
double logistic_d(double u, const double *du, double *dr);

double with_supplied(double x, double y)
{
    return logistic(x * y) + y * logistic(x);
}
