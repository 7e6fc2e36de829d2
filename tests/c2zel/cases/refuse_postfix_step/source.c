/* The product takes the old y before y++ steps it. */
double f(double x)
{
    double y = x;
    return x * y++;
}
