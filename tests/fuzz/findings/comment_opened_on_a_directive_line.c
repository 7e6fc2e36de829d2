/* chain_fuzzer: the preamble copies the directive's line up to its end,
 * the opening of the comment on it included but not the comment's end, so
 * that the comment runs on over the derivative functions ("unterminated
 * comment"). */
#define K 2.0 /* the factor
                 of x */
double f(double x)
{
    return K * x;
}
