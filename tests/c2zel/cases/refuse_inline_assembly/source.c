/* An inline assembly statement stands before the arithmetic on x. */
double f(double x)
{
    __asm__("nop");
    return x * 2.0;
}
