/* From the second pass on, p is read with the previous pass's target. */
double late(const double *a, int n)
{
    const double *p;
    double s = 0.0;
    int i;
    for (i = 0; i < n; i++) {
        if (i > 0)
            s += *p;
        p = a + i;
    }
    return s;
}
