/* An element of a global array of rows is read as a constant. */
double rows[2][2];
double f(double x)
{
    return rows[1][0] * x;
}
