/* Leaves its result in the global g instead of returning it. */
double g;
void f(double x)
{
    g = x;
}
