/* Piecewise code on a local array, with a passive start. */
double piece(double x, int k)
{
    double w[2];
    double z = 2.0;
    w[0] = x;
    w[1] = z * x;
    if (k > 0)
        z = w[k - 1] - w[0];
    else
        z = -w[1];
    return z;
}
