/* One element of a static local table is written, then read back. */
double weighted(double x)
{
    static double table[2][3];
    table[1][1] = 0.5;
    return table[1][1] * x;
}
