/* The function of the planted-fault tests of adjoint-c --check: each
 * statement's block has partials of its own, so that a fault planted in
 * one block is in no other. */
double planted(double x, double y)
{
    double a = 3.0 * x + y;
    double b = a * a - 5.0 * y;
    double c = 7.0 * x * b;
    return c + 11.0 * a;
}
