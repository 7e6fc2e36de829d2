/* chain_fuzzer: the division by the constant zero reaches the output as
 * the text inf, which is no C: the output does not parse ("use of
 * undeclared identifier 'inf'"). */
double f(double x)
{
    return x / 0.0;
}
