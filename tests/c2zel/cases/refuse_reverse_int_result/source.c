/* Raises v[0] to low in place and returns 1 if it did. */
int clamp_into(double *v, double low)
{
    if (v[0] < low) {
        v[0] = low;
        return 1;
    }
    return 0;
}
