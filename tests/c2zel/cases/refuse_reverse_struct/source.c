/* The result is computed from two members read through a struct pointer. */
struct spring { double k; double y; };
double energy(struct spring *s)
{
    double e = 0.5 * s->k * s->y * s->y;
    return e;
}
