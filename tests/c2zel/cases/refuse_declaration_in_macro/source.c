/* LOCALS expands to the whole declaration of a and b, semicolon included. */
#define LOCALS double a, b;

double f(double x)
{
    LOCALS
    a = x;
    b = a * x;
    return b;
}
