/* Copies a[0] to a[1] through an array sized at run time. */
void f(double *a, int n)
{
    double t[n];
    t[0] = a[0];
    a[1] = t[0];
}
