/* The parameter m points to rows of three doubles, hence two indices. */
double f(double (*m)[3], double x)
{
    return m[0][0] * x;
}
