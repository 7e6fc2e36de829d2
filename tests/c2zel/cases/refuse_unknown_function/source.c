/* Doubles the result of h, which is declared here without a body. */
double h(double);
double f(double x)
{
    return 2.0 * h(x);
}
