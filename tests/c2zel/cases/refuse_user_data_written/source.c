/* Casts untyped data to model_data, then writes two of its members. */
typedef struct { double a, last; int calls; } model_data;
double model(const double *x, void *data)
{
    model_data *d = (model_data *) data;
    d->calls++;
    d->last = d->a * x[0];
    return d->last * x[0];
}
