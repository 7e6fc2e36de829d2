/* The derivative object of an element of a double array member, in the two
 * forms C allows: &d_v->c[i * ad_GRAD_MAX] (ELEMENT_AS_ADDRESS, what the
 * chain writes) and d_v->c + i * ad_GRAD_MAX. They mean the same, yet GCC
 * 12 at -O2 compiles the second wrongly with one direction: its mod/ref
 * summary of second_d (-fipa-modref) takes the read *(&d_v->c + 8) for a
 * read at the member's own offset, dropping the 8 added to the member's
 * address, and dead-store elimination in the caller then drops the store
 * to d_w.c[1] that second_d reads. -fno-ipa-modref or -fno-tree-dse hides
 * it; clang and the sanitizers find nothing wrong. The first form puts the
 * element's offset into the address itself, so nothing is added after it
 * and the summary is right. Shaped as the chain's output with
 * ad_GRAD_MAX 1 and --inline: a helper that reads an element of a
 * member through the loop over the components, called on a local
 * struct. Exits 0 when second_d reads what its caller stored. */
#include <stdio.h>

#define ad_GRAD_MAX 1

#ifdef ELEMENT_AS_ADDRESS
#define ELEMENT(d, i) (&(d)[(i) * ad_GRAD_MAX])
#else
#define ELEMENT(d, i) ((d) + (i) * ad_GRAD_MAX)
#endif

struct d_vec2 { double c[2 * ad_GRAD_MAX]; };

/* d_return = D(v->c[1]) */
__attribute__((noinline)) static void second_d(struct d_vec2 *d_v, double *d_return)
{
    int ad_i_0;
    for (ad_i_0 = 0; ad_i_0 < ad_GRAD_MAX; ad_i_0 += 1)
        d_return[ad_i_0] = ELEMENT(d_v->c, 1)[ad_i_0];
}

int main(void)
{
    struct d_vec2 d_w = {{0}};
    double d_r[ad_GRAD_MAX];
    d_w.c[1 * ad_GRAD_MAX] = 2.0;
    second_d(&d_w, d_r);
    if (d_r[0] != 2.0) {
        printf("the read of d_w.c[1] gives %g, not the 2 stored\n", d_r[0]);
        return 1;
    }
    return 0;
}
