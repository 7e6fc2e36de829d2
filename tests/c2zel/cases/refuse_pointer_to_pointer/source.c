/* Stores x through two levels of pointer, so p[0] must be valid. */
void f(double **p, double x)
{
    p[0][0] = x;
}
