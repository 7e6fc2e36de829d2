/* f's result is not among its outputs, yet g differentiates through it. */
double f(double x, double *y)
{
    y[0] = x * x;
    return x + 1.0;
}

double g(double u)
{
    double w[1];
    return f(u, w) * w[0];
}
