/* A preprocessor conditional inside the initialiser doubles x only when TWICE is defined. */
double f(double x)
{
    double y = x
#ifdef TWICE
        * 2.0
#endif
        ;
    return y;
}
