/* Returns x by way of a local whose name starts with ad_. */
double f(double x)
{
    double ad_x = x;
    return ad_x;
}
