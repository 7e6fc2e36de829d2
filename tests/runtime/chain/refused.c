/* c2zel refuses goto. */
double g(double x)
{
    double y = x;
again:
    y = y * x;
    if (y < 10.0)
        goto again;
    return y;
}
