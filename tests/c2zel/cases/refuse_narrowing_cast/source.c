/* Casts to float round x both in the condition and in the result. */
double f(double x)
{
    if ((float) x > 1.0f)
        x = x * 2.0;
    return (float) x * x;
}
