/* The helper called by f takes a struct with an int by value. */
struct weights {
    int count;
};

static double scaled(double x, struct weights w)
{
    return w.count * x * x;
}

double f(double x, double y)
{
    struct weights w = {2};
    double e = scaled(x, w) + y;
    return e;
}
