/* The vector is read through a passive accessor: the chain cannot follow
 * its elements, so sum2 reads none of its double parameters. */
typedef struct {
    const double *data;
    int n;
} vector;

double get(vector v, int i);

double sum2(vector v)
{
    return get(v, 0) * get(v, 1);
}
