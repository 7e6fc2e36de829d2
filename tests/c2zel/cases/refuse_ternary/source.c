/* A ?: with an active branch that a macro writes: the text of its
 * condition is not in the file. */
#define PICK(c, a, b) ((c) ? (a) : (b))
double f(double x, double y)
{
    return PICK(x > 0, y, 2.0);
}
