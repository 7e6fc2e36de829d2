/* The macro holds the address operator and the index, so p points at a[1]. */
#define SECOND(v) (&(v)[1])

double second(const double *a)
{
    const double *p = SECOND(a);
    return *p * a[0];
}
