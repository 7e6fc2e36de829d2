/* c2zel refuses inline assembly. */
double g(double x)
{
    double y = x;
    __asm__("nop");
    return y * x;
}
