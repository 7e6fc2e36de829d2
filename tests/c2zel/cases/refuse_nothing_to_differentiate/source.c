/* Integers only: nothing here is differentiated. */
int scale(int x)
{
    return 2 * x;
}
