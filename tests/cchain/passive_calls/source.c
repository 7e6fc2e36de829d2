/* Passive calls inside the active statements of F: counted (defined by
 * check.c) returns another number each time it runs, so that F_d gives
 * F's value and derivative only when it runs each call exactly once, as F
 * does. The calls stand where the front end takes them out of an
 * expression: a factor, a cast operand, a part of a passive product, a
 * divisor and a term. */
int counted(int k);

double f(double x, int n)
{
    double y = x * counted(n);
    y += (double) counted(n) / 2.0 * x;
    y = y * (counted(n) * 0.5) - x / counted(n);
    return y + counted(n);
}
