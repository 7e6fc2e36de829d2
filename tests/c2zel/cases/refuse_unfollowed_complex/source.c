/* The input goes into a complex local and comes back through __real__. */
double f(double x)
{
    double _Complex c = x;
    double y = __real__ c;
    return y * x;
}
