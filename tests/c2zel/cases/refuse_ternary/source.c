/* Gives the magnitude of x, picking the sign with a conditional expression. */
double f(double x)
{
    return x > 0 ? x : -x;
}
