/* A local pointer into a float array has no typed companion yet. */
float s(float *a)
{
    float *p = a + 1;
    return p[0] * a[0];
}
