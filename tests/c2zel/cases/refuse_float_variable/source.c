/* Multiplies x by a float local of 1, which gives x back. */
double f(double x)
{
    float s = 1.0f;
    return x * s;
}
