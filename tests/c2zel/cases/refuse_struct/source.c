/* Scales x by one member of a struct passed by value. */
struct pair { double u, v; };
double f(double x, struct pair p)
{
    return x * p.u;
}
