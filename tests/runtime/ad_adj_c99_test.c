/* Compiles ad_adj.h as C99 (with -pedantic -Werror, see CMakeLists.txt) and
 * runs a few of its routines the way generated C calls them: D(y) distinct
 * from the terms and D(y) among them, ad_adj_axpy_n with 0 and 3 terms.
 * The values are small binary fractions, so every sum is exact and the
 * expected components are written out by hand. (ad_adj_routines_test.cpp
 * checks every routine in every aliasing layout.) */
#define ad_GRAD_MAX 3
#include "ad_adj.h"

#include <stdio.h>

static int failures = 0;

static void expect(const char *what, const double *got, const double *expected)
{
    int i;
    for (i = 0; i < ad_GRAD_MAX; ++i) {
        if (got[i] != expected[i]) {
            ++failures;
            printf("%s: component %d is %g, expected %g\n", what, i, got[i], expected[i]);
        }
    }
}

int main(void)
{
    double x[ad_GRAD_MAX] = {1.0, 2.0, 4.0};
    double z[ad_GRAD_MAX] = {0.5, -1.0, 3.0};
    double y[ad_GRAD_MAX] = {7.0, 7.0, 7.0};
    const double *cx = x;

    {
        const double expected[ad_GRAD_MAX] = {1.0, 2.0, 4.0};
        ad_adj_axpy_copy(y, cx);
        expect("ad_adj_axpy_copy", y, expected);
    }
    {
        const double expected[ad_GRAD_MAX] = {0.0, 0.0, 0.0};
        ad_adj_axpy_0(y);
        expect("ad_adj_axpy_0", y, expected);
    }
    {
        /* y = 2 x - 4 z */
        const double expected[ad_GRAD_MAX] = {0.0, 8.0, -4.0};
        ad_adj_axpy_2(y, 2.0, cx, -4.0, z);
        expect("ad_adj_axpy_2", y, expected);
    }
    {
        /* y = y * x: D(y) = x D(y) + y D(x) with x = 0.5, y = 3 (D(y) = 2 x - 4 z above) */
        const double expected[ad_GRAD_MAX] = {3.0, 10.0, 10.0};
        ad_adj_axpy_2(y, 0.5, y, 3.0, x);
        expect("ad_adj_axpy_2 with D(y) among the terms", y, expected);
    }
    {
        const double expected[ad_GRAD_MAX] = {2.5, 7.0, 9.0};
        ad_adj_axpy_3(y, 0.5, y, 1.0, x, 0.0, z);
        expect("ad_adj_axpy_3 with D(y) first", y, expected);
    }
    {
        const double expected[ad_GRAD_MAX] = {0.0, 0.0, 0.0};
        ad_adj_axpy_n(0, y);
        expect("ad_adj_axpy_n with 0 terms", y, expected);
    }
    {
        /* z = 1 x + 2 z + 0.25 z */
        const double expected[ad_GRAD_MAX] = {2.125, -0.25, 10.75};
        ad_adj_axpy_n(3, z, 1.0, cx, 2.0, z, 0.25, z);
        expect("ad_adj_axpy_n with D(y) twice among 3 terms", z, expected);
    }
    ad_AD_AdjointInit();
    ad_AD_AdjointFinal();
    if (failures)
        printf("%d mismatches\n", failures);
    return failures ? 1 : 0;
}
