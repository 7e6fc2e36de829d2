/* A function of the file with integers only has no derivative version. */
int g(int a) { return a * a; }

double f(double x)
{
    return g(x) * x;
}
