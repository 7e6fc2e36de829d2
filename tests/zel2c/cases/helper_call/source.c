/* A helper called twice, and a parameter the body writes. */
static double sq(double u) { return u * u; }

double energy(double x, double v, int steps)
{
    double e = 0.0;
    while (steps-- > 0) {
        x += 0.5 * v;
        e = e + sq(x) + 2.0 * sq(v - x);
    }
    return e;
}
