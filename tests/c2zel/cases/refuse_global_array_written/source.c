/* The input x is written to a global array and also returned. */
double coef[3];
double f(double x)
{
    coef[1] = x;
    return x;
}
