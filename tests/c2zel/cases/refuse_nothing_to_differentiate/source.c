/* Single precision only: nothing here is differentiated. */
float scale(float x)
{
    return 2.0f * x;
}
