/* The struct is passed by value, but its pointer still reaches the caller's doubles. */
struct holder { double *p; };
double f(double x, struct holder h)
{
    return h.p[0] * x;
}
