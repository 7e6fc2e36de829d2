/* Doubles x unless it is positive, when the goto jumps past that. */
double f(double x)
{
    if (x > 0) goto done;
    x = x * 2.0;
done:
    return x;
}
