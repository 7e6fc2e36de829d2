/* The vector is read through a passive accessor: the chain cannot follow
 * its elements, so sum2 reads none of its double parameters. */
typedef struct {
    const double *data;
    int n;
} vector;

double get(const vector *v, int i);

double sum2(const vector *v)
{
    return get(v, 0) * get(v, 1);
}
