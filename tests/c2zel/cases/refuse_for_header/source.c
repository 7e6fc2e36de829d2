/* Counts n up in x, which the for header sets beside i. */
double f(double x, int n)
{
    int i;
    for (x = 0.0, i = 0; i < n; i++)
        x = x + 1.0;
    return x;
}
