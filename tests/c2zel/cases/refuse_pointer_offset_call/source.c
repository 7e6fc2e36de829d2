/* The offset that places the pointer row comes from a function call. */
int next_row(int i);

double row_sum(const double *a, int i, int n)
{
    const double *row = a + next_row(i) * n;
    return row[0] + row[1];
}
