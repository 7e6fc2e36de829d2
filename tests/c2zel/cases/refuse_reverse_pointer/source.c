/* A local pointer to a[1] supplies one factor of the product. */
double second(const double *a)
{
    const double *p = a + 1;
    return *p * a[0];
}
