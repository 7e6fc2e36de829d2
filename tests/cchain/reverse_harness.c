/* Runs the straight-line kernels of kernels.c and the functions of
 * reverse_cases.c, their forward versions F_d
 * and their reverse versions F_b (both written by adjoint-c with
 * ad_GRAD_MAX = AD_TEST_GRAD_MAX) and checks what F_b promises:
 *   - F_b computes exactly F's values (compared bit for bit);
 *   - the adjoints of the inputs hold J^T * seed for each of the
 *     ad_GRAD_MAX seeds, against the reference (reference.h): the columns
 *     of J by extrapolated differences, within TOLERANCE;
 *   - against forward mode by the dot-product test: for random xd and yb,
 *     yb . (J xd) by F_d equals (J^T yb) . xd by F_b to DOT_TOLERANCE of
 *     the sum of the terms' magnitudes;
 *   - the adjoint of a scalar input or a const array is incremented: it
 *     enters holding a random offset, which must stay in it.
 * Each kernel is seen as a map from inputs (scalars and array elements in
 * parameter order) to outputs (written arrays, the result); an array both
 * read and written is an input and an output, its adjoint entering with
 * the seed of its final value and leaving with the adjoint of its initial
 * value. Component k of input j is at j*G + k, as the library lays it out. */
#include <math.h>
#include <stdio.h>
#include <string.h>

#include "kernels_b.h"
#include "kernels_d.h"
#include "reference.h"
#include "reverse_cases.h"

#ifndef AD_TEST_GRAD_MAX
#error "compile the harness with -DAD_TEST_GRAD_MAX=N, the ad_GRAD_MAX of the generated files"
#endif
#define G AD_TEST_GRAD_MAX
#define TOLERANCE 1e-8
#define DOT_TOLERANCE 1e-12
#define MAX_IN 8
#define MAX_OUT 4
#define POINTS 4

static int failures = 0;

/* in: the inputs; d_in, b_out: seeds of inputs and outputs (n * G each);
 * out: F's outputs; d_out: F_d's derivatives; b_in: F_b's adjoints of the
 * inputs, which enter holding the offsets the wrapper is given. */
typedef void (*KernelForward)(const double *in, const double *d_in, double *out, double *d_out);
typedef void (*KernelReverse)(const double *in, const double *b_out, double *out, double *b_in);

/* ---- the kernels as maps from inputs to outputs */

/* in: y[2], damping; out: f[2] */
static void pendulum_f(const double *in, double *out)
{
    pendulum_rhs(in, in[2], out);
}
static void pendulum_fd(const double *in, const double *d_in, double *out, double *d_out)
{
    pendulum_rhs_d(in, d_in, in[2], d_in + 2 * G, out, d_out);
}
static void pendulum_fb(const double *in, const double *b_out, double *out, double *b_in)
{
    double f_b[2 * G];
    memcpy(f_b, b_out, sizeof f_b);
    pendulum_rhs_b(in, b_in, in[2], b_in + 2 * G, out, f_b);
}

/* in: v[2], theta; out: v[2] */
static void rotate2_f(const double *in, double *out)
{
    memcpy(out, in, 2 * sizeof *out);
    rotate2(out, in[2]);
}
static void rotate2_fd(const double *in, const double *d_in, double *out, double *d_out)
{
    memcpy(out, in, 2 * sizeof *out);
    memcpy(d_out, d_in, 2 * G * sizeof *d_out);
    rotate2_d(out, d_out, in[2], d_in + 2 * G);
}
static void rotate2_fb(const double *in, const double *b_out, double *out, double *b_in)
{
    /* v_b enters with the seed of the final v, leaves with the adjoint of the first */
    memcpy(out, in, 2 * sizeof *out);
    memcpy(b_in, b_out, 2 * G * sizeof *b_in);
    rotate2_b(out, b_in, in[2], b_in + 2 * G);
}

static void hypot_f(const double *in, double *out)
{
    out[0] = norm3_hypot(in[0], in[1], in[2]);
}
static void hypot_fd(const double *in, const double *d_in, double *out, double *d_out)
{
    out[0] = norm3_hypot_d(in[0], d_in, in[1], d_in + G, in[2], d_in + 2 * G, d_out);
}
static void hypot_fb(const double *in, const double *b_out, double *out, double *b_in)
{
    out[0] = norm3_hypot_b(in[0], b_in, in[1], b_in + G, in[2], b_in + 2 * G, b_out);
}

#define SCALAR2(F)                                                                      \
    static void F##_f(const double *in, double *out)                                    \
    {                                                                                   \
        out[0] = F(in[0], in[1]);                                                       \
    }                                                                                   \
    static void F##_fd(const double *in, const double *d_in, double *out, double *d_out) \
    {                                                                                   \
        out[0] = F##_d(in[0], d_in, in[1], d_in + G, d_out);                            \
    }                                                                                   \
    static void F##_fb(const double *in, const double *b_out, double *out, double *b_in) \
    {                                                                                   \
        out[0] = F##_b(in[0], b_in, in[1], b_in + G, b_out);                            \
    }
SCALAR2(transcendental)
SCALAR2(transcendental2)
SCALAR2(overwritten)

/* in: a[3], w[3]; out: a[3] */
static void prefix_f(const double *in, double *out)
{
    memcpy(out, in, 3 * sizeof *out);
    prefix_product(out, in + 3);
}
static void prefix_fd(const double *in, const double *d_in, double *out, double *d_out)
{
    memcpy(out, in, 3 * sizeof *out);
    memcpy(d_out, d_in, 3 * G * sizeof *d_out);
    prefix_product_d(out, d_out, in + 3, d_in + 3 * G);
}
static void prefix_fb(const double *in, const double *b_out, double *out, double *b_in)
{
    memcpy(out, in, 3 * sizeof *out);
    memcpy(b_in, b_out, 3 * G * sizeof *b_in);
    prefix_product_b(out, b_in, in + 3, b_in + 3 * G);
}

/* in: v[2] (n = 3); out: v[2] */
static void squares_f(const double *in, double *out)
{
    memcpy(out, in, 2 * sizeof *out);
    squares(out, 3);
}
static void squares_fd(const double *in, const double *d_in, double *out, double *d_out)
{
    memcpy(out, in, 2 * sizeof *out);
    memcpy(d_out, d_in, 2 * G * sizeof *d_out);
    squares_d(out, d_out, 3);
}
static void squares_fb(const double *in, const double *b_out, double *out, double *b_in)
{
    memcpy(out, in, 2 * sizeof *out);
    memcpy(b_in, b_out, 2 * G * sizeof *b_in);
    squares_b(out, b_in, 3);
}

typedef struct {
    const char *name;
    int n_in, n_out;
    int overwritten; /* inputs 0 .. overwritten-1 are arrays both read and written */
    KernelValues values;
    KernelForward forward;
    KernelReverse reverse;
    double low, high; /* inputs are drawn from [low, high] */
    double step;      /* the reference's first step */
} Case;

static const Case cases[] = {
    {"pendulum_rhs", 3, 2, 0, pendulum_f, pendulum_fd, pendulum_fb, -1.5, 1.5, 0.05},
    {"rotate2", 3, 2, 2, rotate2_f, rotate2_fd, rotate2_fb, -1.5, 1.5, 0.05},
    {"norm3_hypot", 3, 1, 0, hypot_f, hypot_fd, hypot_fb, 0.2, 1.5, 0.05},
    {"transcendental", 2, 1, 0, transcendental_f, transcendental_fd, transcendental_fb, 0.6, 1.4, 0.02},
    {"transcendental2", 2, 1, 0, transcendental2_f, transcendental2_fd, transcendental2_fb, 0.6, 1.4, 0.02},
    {"prefix_product", 6, 3, 3, prefix_f, prefix_fd, prefix_fb, -1.5, 1.5, 0.05},
    {"overwritten", 2, 1, 0, overwritten_f, overwritten_fd, overwritten_fb, -1.0, 1.0, 0.02},
    {"squares", 2, 2, 2, squares_f, squares_fd, squares_fb, -1.0, 1.0, 0.02},
};

/* ---- the checks */

static unsigned long long random_state = 0x9e3779b97f4a7c15ULL;

static double uniform(double low, double high)
{
    random_state = random_state * 6364136223846793005ULL + 1442695040888963407ULL;
    return low + (high - low) * (double)(random_state >> 11) / 9007199254740992.0;
}

/* The Jacobian's columns by the reference; false when one is unsure. */
static int reference_jacobian(const Case *c, const double *in, double jacobian[MAX_OUT][MAX_IN])
{
    double direction[MAX_IN], column[MAX_OUT], error[MAX_OUT];
    int i, j;
    for (j = 0; j < c->n_in; j++) {
        memset(direction, 0, sizeof direction);
        direction[j] = 1.0;
        reference_derivative(c->values, c->n_in, c->n_out, in, direction, c->step, column, error);
        for (i = 0; i < c->n_out; i++) {
            if (!(error[i] <= 0.01 * TOLERANCE * (1.0 + fabs(column[i])))) {
                printf("%s: d output %d / d input %d: the reference %.17g is unsure (error %.3g)\n",
                       c->name, i, j, column[i], error[i]);
                return 0;
            }
            jacobian[i][j] = column[i];
        }
    }
    return 1;
}

/* The adjoints against J^T b_out, component k. */
static void check_gradient(const Case *c, double jacobian[MAX_OUT][MAX_IN], const double *b_out,
                           const double *b_in, int k)
{
    int i, j;
    for (j = 0; j < c->n_in; j++) {
        double expected = 0.0, scale = 1.0, got = b_in[j * G + k];
        for (i = 0; i < c->n_out; i++) {
            expected += b_out[i * G + k] * jacobian[i][j];
            scale += fabs(b_out[i * G + k] * jacobian[i][j]);
        }
        if (!(fabs(got - expected) <= TOLERANCE * scale)) {
            printf("%s: adjoint of input %d, seed %d: %.17g, reference %.17g\n", c->name, j, k, got,
                   expected);
            failures++;
        }
    }
}

/* yb . (J xd) by F_d against (J^T yb) . xd by F_b, component k. */
static void check_dot_product(const Case *c, const double *d_in, const double *d_out,
                              const double *b_out, const double *b_in, int k)
{
    double forward = 0.0, reverse = 0.0, scale = 0.0;
    int i, j;
    for (i = 0; i < c->n_out; i++) {
        forward += b_out[i * G + k] * d_out[i * G + k];
        scale += fabs(b_out[i * G + k] * d_out[i * G + k]);
    }
    for (j = 0; j < c->n_in; j++) {
        reverse += b_in[j * G + k] * d_in[j * G + k];
        scale += fabs(b_in[j * G + k] * d_in[j * G + k]);
    }
    if (!(fabs(forward - reverse) <= DOT_TOLERANCE * scale)) {
        printf("%s: seed %d: yb . (J xd) = %.17g but (J^T yb) . xd = %.17g\n", c->name, k, forward,
               reverse);
        failures++;
    }
}

static void run_point(const Case *c)
{
    double in[MAX_IN], d_in[MAX_IN * G], b_out[MAX_OUT * G], offset[MAX_IN * G], b_in[MAX_IN * G];
    double expected[MAX_OUT], out[MAX_OUT], d_out[MAX_OUT * G], jacobian[MAX_OUT][MAX_IN];
    int i, j, k;
    for (j = 0; j < c->n_in; j++)
        in[j] = uniform(c->low, c->high);
    for (j = 0; j < c->n_in * G; j++) {
        d_in[j] = uniform(-1.0, 1.0);
        offset[j] = j < c->overwritten * G ? 0.0 : uniform(-1.0, 1.0);
        b_in[j] = offset[j];
    }
    for (i = 0; i < c->n_out * G; i++)
        b_out[i] = uniform(-1.0, 1.0);
    c->values(in, expected);
    c->reverse(in, b_out, out, b_in);
    if (memcmp(out, expected, c->n_out * sizeof *out) != 0) {
        for (i = 0; i < c->n_out; i++)
            printf("%s: output %d: F gives %.17g, F_b gives %.17g\n", c->name, i, expected[i],
                   out[i]);
        failures++;
    }
    for (j = 0; j < c->n_in * G; j++)
        b_in[j] -= offset[j];
    c->forward(in, d_in, out, d_out);
    if (!reference_jacobian(c, in, jacobian)) {
        failures++;
        return;
    }
    for (k = 0; k < G; k++) {
        check_gradient(c, jacobian, b_out, b_in, k);
        check_dot_product(c, d_in, d_out, b_out, b_in, k);
    }
}

int main(void)
{
    size_t n;
    int p;
    for (n = 0; n < sizeof cases / sizeof cases[0]; n++)
        for (p = 0; p < POINTS; p++)
            run_point(&cases[n]);
    if (failures > 0) {
        printf("%d failures in %d functions (ad_GRAD_MAX %d)\n", failures,
               (int)(sizeof cases / sizeof cases[0]), G);
        return 1;
    }
    printf("%d functions' gradients agree with the reference and with forward mode (ad_GRAD_MAX %d)\n",
           (int)(sizeof cases / sizeof cases[0]), G);
    return 0;
}
