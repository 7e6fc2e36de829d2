/* The member is read through g, a second pointer to the same struct. */
struct holder { double *p; };
double f(double x, struct holder *h)
{
    struct holder *g = h;
    return g->p[0] * x;
}
