/* A spring's state in a struct: members read and written through a
 * pointer, constants from a const struct, a struct passed by value. */
struct spring { double k; double y[2]; int n; };

double stretch(const struct spring *rest, struct spring *s, double h)
{
    s->y[1] = h * s->k * rest->y[0];
    return s->y[1];
}

double energy(struct spring s)
{
    return s.k * s.y[0];
}
