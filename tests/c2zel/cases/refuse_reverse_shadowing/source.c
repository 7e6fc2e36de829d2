/* For positive x an inner y hides the outer one and is returned. */
double f(double x)
{
    double y = x * x;
    if (x > 0.0) {
        double y = 2.0 * x;
        return y;
    }
    return y;
}
