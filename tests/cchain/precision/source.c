/* float and long double kernels for the test of their derivatives
 * (run_precision.cmake): <math.h> variants, arrays of each type, a written
 * parameter, ?:, a local array, and double code that calls a float
 * function and mixes the two. */
#include <math.h>

float sq(float x)
{
    float y = x * x;
    return sinf(y) + y * 2.0f;
}

float fnorm(const float *v, int n)
{
    float s = 0.0f;
    for (int i = 0; i < n; i++)
        s += v[i] * v[i];
    return sqrtf(s) + powf(fabsf(v[0]), 1.5f) + expf(-v[1]) * logf(1.0f + v[2] * v[2]);
}

/* x is written: its seed is copied first. */
float decay(float x, int n)
{
    while (n-- > 0)
        x = x * 0.5f + sinf(x) / 4.0f;
    return x;
}

float clamp_square(float x)
{
    return x > 1.0f ? x * x : x;
}

float local_table(const float *a)
{
    float t[3];
    for (int i = 0; i < 3; i++)
        t[i] = a[i] * a[i];
    return t[0] + t[1] * t[2];
}

void fscale(float *v, int n, float k)
{
    for (int i = 0; i < n; i++)
        v[i] = v[i] * k;
}

long double lsum(long double x, const long double *c, int n)
{
    long double s = 0.0L;
    for (int i = 0; i < n; i++)
        s += c[i] * expl(x * c[i]) + atan2l(c[i], x);
    return s;
}

double mixed(double a, float b)
{
    double t = a * b;
    return t + sq(b) * a + cosf(b) * (double)b;
}
