/* Multiplies a[1] by a[i] and steps i within the same expression. */
void f(double *a, int i)
{
    a[0] = a[1] * a[i++];
}
