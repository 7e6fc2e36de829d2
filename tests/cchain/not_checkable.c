/* A function --check cannot call: the indices are a passive pointer, whose
 * values the check cannot make up. Its neighbour is checked all the same. */
double gather(const double *a, const int *index, int n)
{
    double s = 0.0;
    for (int i = 0; i < n; i++)
        s += a[index[i]];
    return s;
}

double twice(double x)
{
    return 2.0 * x;
}
