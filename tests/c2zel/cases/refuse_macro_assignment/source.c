/* Adds x to y through a macro that hides the assignment. */
#define UPDATE(y, x) y += x
double f(double x)
{
    double y = 0.0;
    UPDATE(y, x);
    return y;
}
