double weighted(double x)
{
    static const double table[3] = {0.25, 0.5, 0.25};
    return table[1] * x;
}
