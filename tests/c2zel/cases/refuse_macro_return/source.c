/* A return through a macro of a value that is not a variable: the parts of
 * the value are the macro's argument, whose text the chain does not read. */
#define RETURN(v) return (v)
double f(double x)
{
    double y = x * x;
    RETURN(y + 1.0);
}
