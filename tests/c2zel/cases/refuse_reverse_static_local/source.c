/* The static scale halves on each call, so the first call returns x. */
double scaled(double x)
{
    static double scale = 2.0;
    scale *= 0.5;
    return scale * x;
}
