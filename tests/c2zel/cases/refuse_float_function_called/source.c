/* A function of the file with floats only has no derivative version. */
float g(float a) { return a * a; }

double f(double x)
{
    return g(x) * x;
}
