/* Runs the kernels of kernels.c and the functions of reverse_cases.c,
 * their forward versions F_d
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
/* This value sizes and indexes the derivative buffers, so it must be the one the generated files
   were written with; otherwise each offset such as 2 * G would point at another input's
   components. */
#define G AD_TEST_GRAD_MAX
/* Relative to 1 plus the magnitudes of the summed terms, see check_gradient. The reference must
   itself be a hundred times surer than this. */
#define TOLERANCE 1e-8
/* Much tighter than TOLERANCE, because both sides come from derivative code and differ by rounding
   alone, with no difference quotient involved. */
#define DOT_TOLERANCE 1e-12
/* Sizes the stack buffers of run_point, so n_in of a new case must not exceed it. The largest now
   is matvec, with 3 * 4 + 4 = 16 inputs. */
#define MAX_IN 32
/* The same bound for n_out; the largest now is heat_periodic with 9. */
#define MAX_OUT 16
/* A case with a fixed point runs this often too: its inputs repeat, but the seeds and offsets are
   drawn anew. */
#define POINTS 4

/* Counts failed checks, not failed cases: one point can add several. The checks carry on after
   most failures, and main turns a nonzero count into the exit status. */
static int failures = 0;

/* in: the inputs; d_in, b_out: seeds of inputs and outputs (n * G each);
 * out: F's outputs; d_out: F_d's derivatives; b_in: F_b's adjoints of the
 * inputs, which enter holding the offsets the wrapper is given. */
typedef void (*KernelForward)(const double *in, const double *d_in, double *out, double *d_out);
/* b_out is const because run_point compares against the seeds after the call. A wrapper whose
   kernel changes the adjoint of its output must therefore hand it a copy. */
typedef void (*KernelReverse)(const double *in, const double *b_out, double *out, double *b_in);

/* ---- the kernels as maps from inputs to outputs */

/* in: y[2], damping; out: f[2] */
static void pendulum_f(const double *in, double *out)
{
    pendulum_rhs(in, in[2], out);
}
static void pendulum_fd(const double *in, const double *d_in, double *out, double *d_out)
{
    /* Input 2 is the damping, so its derivatives start at 2 * G; with G = 4 they would be elements
       8 to 11 of d_in, after those of y[0] and y[1]. */
    pendulum_rhs_d(in, d_in, in[2], d_in + 2 * G, out, d_out);
}
static void pendulum_fb(const double *in, const double *b_out, double *out, double *b_in)
{
    /* A writable copy for the adjoint of f, so that the caller's seeds stay as they were. */
    double f_b[2 * G];
    memcpy(f_b, b_out, sizeof f_b);
    pendulum_rhs_b(in, b_in, in[2], b_in + 2 * G, out, f_b);
}

/* in: v[2], theta; out: v[2] */
static void rotate2_f(const double *in, double *out)
{
    /* rotate2 works in place, so out starts as a copy of v and in keeps the initial values for the
       other calls at this point. */
    memcpy(out, in, 2 * sizeof *out);
    rotate2(out, in[2]);
}
static void rotate2_fd(const double *in, const double *d_in, double *out, double *d_out)
{
    memcpy(out, in, 2 * sizeof *out);
    /* v is an input as well as an output: its derivatives must be in d_out before the call, just
       as its values must be in out. */
    memcpy(d_out, d_in, 2 * G * sizeof *d_out);
    rotate2_d(out, d_out, in[2], d_in + 2 * G);
}
static void rotate2_fb(const double *in, const double *b_out, double *out, double *b_in)
{
    /* v_b enters with the seed of the final v, leaves with the adjoint of the first */
    memcpy(out, in, 2 * sizeof *out);
    /* This replaces whatever the first 2 * G elements of b_in held, which is why the case table
       says 2 for overwritten and run_point gives these elements no offset. The adjoint of theta,
       from 2 * G on, keeps its offset and is added to. */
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
    /* The seed of a returned value is only read, so b_out is passed directly, without the copy
       that an output array needs. */
    out[0] = norm3_hypot_b(in[0], b_in, in[1], b_in + G, in[2], b_in + 2 * G, b_out);
}

/* Builds the three wrappers of a function of two doubles by pasting _f, _fd and _fb to its name.
   F, F_d and F_b must all be declared, with the second input's derivatives and adjoint taken from
   G on. */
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
SCALAR2(transcendental3)
SCALAR2(overwritten)
SCALAR2(piecewise)
SCALAR2(clipped)
SCALAR2(table_poly)
SCALAR2(fortran_style)
SCALAR2(geometric)
SCALAR2(cm_chained)

/* in: a[3], w[3]; out: a[3] */
static void prefix_f(const double *in, double *out)
{
    memcpy(out, in, 3 * sizeof *out);
    /* Only a is copied; w is const and is read straight from the inputs behind it. */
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
    /* The two halves of b_in follow different rules: the first 3 * G elements enter as the seed of
       a and are replaced, while those of w enter with offsets and are incremented. */
    prefix_product_b(out, b_in, in + 3, b_in + 3 * G);
}

/* in: v[2] (n = 3); out: v[2] */
static void squares_f(const double *in, double *out)
{
    memcpy(out, in, 2 * sizeof *out);
    /* The n passed is 3 although the array has 2 elements, so the copies in these wrappers are
       sized by the array and not by n. */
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

/* An array F only writes: its adjoint enters with the seed of its values
 * and leaves as 0. */
static void zeroed(const char *name, const double *v_b, int n)
{
    int i;
    /* The comparison is exact, since the adjoint should have been cleared and not merely have
       become small. A NaN also counts as nonzero here, because it compares unequal to 0.0. */
    for (i = 0; i < n * G; i++)
        if (v_b[i] != 0.0) {
            printf("%s: the adjoint of an array it only writes is not 0 on return\n", name);
            failures++;
            /* Stops at the first nonzero element, so one call adds at most one failure. */
            return;
        }
}

/* The inputs are 6 coefficients followed by x at in[6], which is why the case has HORNER_N + 1
   inputs. */
#define HORNER_N 6
static void horner_f(const double *in, double *out)
{
    out[0] = horner(in, HORNER_N, in[HORNER_N]);
}
static void horner_fd(const double *in, const double *d_in, double *out, double *d_out)
{
    out[0] = horner_d(in, d_in, HORNER_N, in[HORNER_N], d_in + HORNER_N * G, d_out);
}
static void horner_fb(const double *in, const double *b_out, double *out, double *b_in)
{
    out[0] = horner_b(in, b_in, HORNER_N, in[HORNER_N], b_in + HORNER_N * G, b_out);
}

/* The two vectors lie one after the other, so the second begins at in + 7 and its derivatives at
   d_in + 7 * G. */
#define DOT_N 7
static void dot_f(const double *in, double *out)
{
    out[0] = dot(in, in + DOT_N, DOT_N);
}
static void dot_fd(const double *in, const double *d_in, double *out, double *d_out)
{
    out[0] = dot_d(in, d_in, in + DOT_N, d_in + DOT_N * G, DOT_N, d_out);
}
static void dot_fb(const double *in, const double *b_out, double *out, double *b_in)
{
    /* Both vectors are const inputs, so both parts of b_in are incremented and both keep their
       offsets. */
    out[0] = dot_b(in, b_in, in + DOT_N, b_in + DOT_N * G, DOT_N, b_out);
}

/* in: A[3 x 4], x[4]; out: y[3], only written */
#define MV_M 3
/* The matrix takes inputs 0 to 11 and x takes 12 to 15; the adjoint of x thus begins at 12 * G. */
#define MV_N 4
static void matvec_f(const double *in, double *out)
{
    matvec(in, in + MV_M * MV_N, out, MV_M, MV_N);
}
static void matvec_fd(const double *in, const double *d_in, double *out, double *d_out)
{
    matvec_d(in, d_in, in + MV_M * MV_N, d_in + MV_M * MV_N * G, out, d_out, MV_M, MV_N);
}
static void matvec_fb(const double *in, const double *b_out, double *out, double *b_in)
{
    /* y_b has two uses: it shields b_out from the call, and it shows afterwards what matvec_b left
       in the adjoint of y. */
    double y_b[MV_M * G];
    memcpy(y_b, b_out, sizeof y_b);
    matvec_b(in, b_in, in + MV_M * MV_N, b_in + MV_M * MV_N * G, out, y_b, MV_M, MV_N);
    zeroed("matvec", y_b, MV_M);
}

/* An array of N both read and written, then a scalar: in: v[N], x; out: v[N] */
#define IN_PLACE_SCALAR(NAME, N, CALL_F, CALL_FD, CALL_FB)                                \
    static void NAME##_f(const double *in, double *out)                                   \
    {                                                                                     \
        memcpy(out, in, N * sizeof *out);                                                 \
        CALL_F;                                                                           \
    }                                                                                     \
    static void NAME##_fd(const double *in, const double *d_in, double *out, double *d_out) \
    {                                                                                     \
        memcpy(out, in, N * sizeof *out);                                                 \
        memcpy(d_out, d_in, N * G * sizeof *d_out);                                       \
        CALL_FD;                                                                          \
    }                                                                                     \
    static void NAME##_fb(const double *in, const double *b_out, double *out, double *b_in) \
    {                                                                                     \
        memcpy(out, in, N * sizeof *out);                                                 \
        memcpy(b_in, b_out, N * G * sizeof *b_in);                                        \
        CALL_FB;                                                                          \
    }
#define LV_STEPS 5
/* The calls given as arguments are expanded inside the wrappers' bodies, so they refer to the
   wrappers' own parameters in, out, d_in, d_out and b_in. Renaming a parameter in the macro means
   changing each use of it. */
IN_PLACE_SCALAR(euler, 2, euler_lotka_volterra(out, in[2], LV_STEPS),
                euler_lotka_volterra_d(out, d_out, in[2], d_in + 2 * G, LV_STEPS),
                euler_lotka_volterra_b(out, b_in, in[2], b_in + 2 * G, LV_STEPS))
#define HEAT_N 9
#define HEAT_STEPS 6
IN_PLACE_SCALAR(heat, HEAT_N, heat_periodic(out, HEAT_N, HEAT_STEPS, in[HEAT_N]),
                heat_periodic_d(out, d_out, HEAT_N, HEAT_STEPS, in[HEAT_N], d_in + HEAT_N * G),
                heat_periodic_b(out, b_in, HEAT_N, HEAT_STEPS, in[HEAT_N], b_in + HEAT_N * G))
#define LOOP_N 6
IN_PLACE_SCALAR(in_loop, LOOP_N, overwritten_in_loop(out, LOOP_N, in[LOOP_N]),
                overwritten_in_loop_d(out, d_out, LOOP_N, in[LOOP_N], d_in + LOOP_N * G),
                overwritten_in_loop_b(out, b_in, LOOP_N, in[LOOP_N], b_in + LOOP_N * G))

/* A const array of N in, a double result */
#define ARRAY_RESULT(NAME, N, CALL_F, CALL_FD, CALL_FB)                                   \
    static void NAME##_f(const double *in, double *out)                                   \
    {                                                                                     \
        out[0] = CALL_F;                                                                  \
    }                                                                                     \
    static void NAME##_fd(const double *in, const double *d_in, double *out, double *d_out) \
    {                                                                                     \
        out[0] = CALL_FD;                                                                 \
    }                                                                                     \
    static void NAME##_fb(const double *in, const double *b_out, double *out, double *b_in) \
    {                                                                                     \
        out[0] = CALL_FB;                                                                 \
    }
#define NORM_N 4
ARRAY_RESULT(norm2, NORM_N, norm2(in, NORM_N), norm2_d(in, d_in, NORM_N, d_out),
             norm2_b(in, b_in, NORM_N, b_out))
#define UNSIGNED_N 5
ARRAY_RESULT(unsigned, UNSIGNED_N, unsigned_weights(in, UNSIGNED_N), unsigned_weights_d(in, d_in, UNSIGNED_N, d_out),
             unsigned_weights_b(in, b_in, UNSIGNED_N, b_out))
#define TRIPS_N 3
ARRAY_RESULT(no_trips, 1, zero_trips(in, 0, in[0]), zero_trips_d(in, d_in, 0, in[0], d_in, d_out),
             zero_trips_b(in, b_in, 0, in[0], b_in, b_out))
ARRAY_RESULT(trips, TRIPS_N, zero_trips(in, TRIPS_N, in[TRIPS_N]),
             zero_trips_d(in, d_in, TRIPS_N, in[TRIPS_N], d_in + TRIPS_N * G, d_out),
             zero_trips_b(in, b_in, TRIPS_N, in[TRIPS_N], b_in + TRIPS_N * G, b_out))
#define EXIT_N 4
ARRAY_RESULT(exit_goto, EXIT_N, nested_exit(in, EXIT_N, 2 * EXIT_N + 2), nested_exit_d(in, d_in, EXIT_N, 2 * EXIT_N + 2, d_out),
             nested_exit_b(in, b_in, EXIT_N, 2 * EXIT_N + 2, b_out))
ARRAY_RESULT(exit_break, EXIT_N, nested_exit(in, EXIT_N, -1), nested_exit_d(in, d_in, EXIT_N, -1, d_out),
             nested_exit_b(in, b_in, EXIT_N, -1, b_out))
ARRAY_RESULT(exit_early, 1, nested_exit(in, -1, 0), nested_exit_d(in, d_in, -1, 0, d_out),
             nested_exit_b(in, b_in, -1, 0, b_out))
/* 2,000 passes of 3 elements, each pushing 3 records of 9 slots in all:
 * the tape grows from its first 256 slots to 2^16, 8 times. Its inputs are
 * positive, so that its terms do not cancel and the two modes' roundings
 * stay within the dot-product test's tolerance. */
#define LONG_N 3
#define LONG_PASSES 2000
ARRAY_RESULT(long_loop, LONG_N, long_loop(in, LONG_N, in[LONG_N], LONG_PASSES),
             long_loop_d(in, d_in, LONG_N, in[LONG_N], d_in + LONG_N * G, LONG_PASSES, d_out),
             long_loop_b(in, b_in, LONG_N, in[LONG_N], b_in + LONG_N * G, LONG_PASSES, b_out))

/* A const array of N in, an array of M F only writes out */
#define ARRAY_TO_ARRAY(NAME, N, M, CALL_F, CALL_FD, CALL_FB)                              \
    static void NAME##_f(const double *in, double *out)                                   \
    {                                                                                     \
        CALL_F;                                                                           \
    }                                                                                     \
    static void NAME##_fd(const double *in, const double *d_in, double *out, double *d_out) \
    {                                                                                     \
        CALL_FD;                                                                          \
    }                                                                                     \
    static void NAME##_fb(const double *in, const double *b_out, double *out, double *b_in) \
    {                                                                                     \
        double o_b[M * G];                                                                \
        memcpy(o_b, b_out, sizeof o_b);                                                   \
        CALL_FB;                                                                          \
        zeroed(#NAME, o_b, M);                                                            \
    }
#define SOFTMAX_N 5
ARRAY_TO_ARRAY(softmax, SOFTMAX_N, SOFTMAX_N, softmax(in, out, SOFTMAX_N), softmax_d(in, d_in, out, d_out, SOFTMAX_N),
               softmax_b(in, b_in, out, o_b, SOFTMAX_N))
#define STATS_N 6
ARRAY_TO_ARRAY(stats, STATS_N, 2, mean_variance(in, STATS_N, out), mean_variance_d(in, d_in, STATS_N, out, d_out),
               mean_variance_b(in, b_in, STATS_N, out, o_b))
#define SMOOTH_N 7
ARRAY_TO_ARRAY(smooth3, SMOOTH_N, SMOOTH_N, smooth3(in, out, SMOOTH_N), smooth3_d(in, d_in, out, d_out, SMOOTH_N),
               smooth3_b(in, b_in, out, o_b, SMOOTH_N))
ARRAY_TO_ARRAY(projectile0, 1, 1, projectile(in, out, 0), projectile_d(in, d_in, out, d_out, 0),
               projectile_b(in, b_in, out, o_b, 0))
ARRAY_TO_ARRAY(projectile1, 1, 1, projectile(in, out, 1), projectile_d(in, d_in, out, d_out, 1),
               projectile_b(in, b_in, out, o_b, 1))

#define HELPER_N 4
ARRAY_RESULT(helper_loop, HELPER_N, helper_in_loop(in, HELPER_N, in[HELPER_N]),
             helper_in_loop_d(in, d_in, HELPER_N, in[HELPER_N], d_in + HELPER_N * G, d_out),
             helper_in_loop_b(in, b_in, HELPER_N, in[HELPER_N], b_in + HELPER_N * G, b_out))

/* in: y[2], h, damping; out: y[2] */
static void rk4_f(const double *in, double *out)
{
    /* Only y is updated in place. The step h and the damping are read from in[2] and in[3], which
       this copy leaves alone. */
    memcpy(out, in, 2 * sizeof *out);
    rk4_step(out, in[2], in[3]);
}
static void rk4_fd(const double *in, const double *d_in, double *out, double *d_out)
{
    memcpy(out, in, 2 * sizeof *out);
    memcpy(d_out, d_in, 2 * G * sizeof *d_out);
    /* Each scalar has its own block of G derivatives behind the 2 * G of y: h at 2 * G and damping
       at 3 * G. */
    rk4_step_d(out, d_out, in[2], d_in + 2 * G, in[3], d_in + 3 * G);
}
static void rk4_fb(const double *in, const double *b_out, double *out, double *b_in)
{
    memcpy(out, in, 2 * sizeof *out);
    /* Replaces the adjoint of y by the seed of its final value; the blocks of h and damping are
       left with their offsets, as rk4_step_b adds to them. */
    memcpy(b_in, b_out, 2 * G * sizeof *b_in);
    rk4_step_b(out, b_in, in[2], b_in + 2 * G, in[3], b_in + 3 * G);
}

static void energy_f(const double *in, double *out)
{
    out[0] = weighted_energy(in[0], in[1], in[2]);
}
static void energy_fd(const double *in, const double *d_in, double *out, double *d_out)
{
    out[0] = weighted_energy_d(in[0], d_in, in[1], d_in + G, in[2], d_in + 2 * G, d_out);
}
static void energy_fb(const double *in, const double *b_out, double *out, double *b_in)
{
    out[0] = weighted_energy_b(in[0], b_in, in[1], b_in + G, in[2], b_in + 2 * G, b_out);
}

static void newton_f(const double *in, double *out)
{
    out[0] = newton_cbrt(in[0]);
}
static void newton_fd(const double *in, const double *d_in, double *out, double *d_out)
{
    /* With a single input and a single result, d_in and d_out are each one block of G and need no
       offset. */
    out[0] = newton_cbrt_d(in[0], d_in, d_out);
}
static void newton_fb(const double *in, const double *b_out, double *out, double *b_in)
{
    out[0] = newton_cbrt_b(in[0], b_in, b_out);
}

static void branch_f(const double *in, double *out)
{
    out[0] = branch_not_taken(in[0]);
}
static void branch_fd(const double *in, const double *d_in, double *out, double *d_out)
{
    out[0] = branch_not_taken_d(in[0], d_in, d_out);
}
static void branch_fb(const double *in, const double *b_out, double *out, double *b_in)
{
    out[0] = branch_not_taken_b(in[0], b_in, b_out);
}

/* relax writes its scalar parameters: their adjoints are still incremented */
#define RELAX_N 6
static void relax_f(const double *in, double *out)
{
    /* The scalars are passed by value, so relax can write its parameters without changing in,
       which the later calls at this point read again. */
    out[0] = relax(in[0], in[1], RELAX_N);
}
static void relax_fd(const double *in, const double *d_in, double *out, double *d_out)
{
    out[0] = relax_d(in[0], d_in, in[1], d_in + G, RELAX_N, d_out);
}
static void relax_fb(const double *in, const double *b_out, double *out, double *b_in)
{
    out[0] = relax_b(in[0], b_in, in[1], b_in + G, RELAX_N, b_out);
}

/* One row of the table: a kernel's three wrappers, the sizes they work with and the way its inputs
   are chosen. The sizes must agree with what the wrappers read and write, since run_point fills
   and compares just that many elements. */
typedef struct {
    /* Heads the messages of the checks; where one function has several rows, the part after the
       slash tells them apart. The messages of zeroed use the wrapper's name instead, so
       mean_variance appears there as stats. */
    const char *name;
    /* Counted in values, not in derivative components: run_point multiplies by G where it needs
       the latter. */
    int n_in, n_out;
    int overwritten; /* inputs 0 .. overwritten-1 are arrays both read and written */
    KernelValues values;
    KernelForward forward;
    KernelReverse reverse;
    /* Not used when point is set; those rows give 0, 0. */
    double low, high; /* inputs are drawn from [low, high] */
    double step;      /* the reference's first step */
    /* Null means that inputs are drawn at random. Otherwise it must point to n_in values that last
       as long as the table, like the static arrays below. */
    const double *point; /* or given here */
} Case;

/* Points on each side of piecewise's kinks (x = +-0.5, |r| = 2, x = y, y = 0). */
static const double piece_right[2] = {0.9, 0.3};
/* Here x is below -0.5, x is less than y, and y is negative: the opposite side of each of these
   kinks from piece_right. */
static const double piece_left[2] = {-0.8, -0.6};
/* Here x is between -0.5 and 0.5 and less than y, with y positive. */
static const double piece_mid[2] = {0.2, 0.7};
/* Here x is above 0.5 as in piece_right, but y is negative. */
static const double piece_log[2] = {1.9, -0.4};
/* Points away from the jumps of floor, ceil, round and trunc. */
static const double special_a[2] = {0.93, 1.27};
/* Puts each coordinate in the other unit interval than special_a does: floor(x) goes from 0 to 1
   and floor(y) from 1 to 0. */
static const double special_b[2] = {1.13, 0.71};
/* A point for each branch of clipped's ?: */
static const double clip_product[2] = {0.9, 0.3};
static const double clip_sine[2] = {-0.4, 2.5};
static const double clip_difference[2] = {0.2, 0.7};
/* A point for each table of fortran_style (x * y below and above 1). */
static const double table_low[2] = {0.5, 0.8};
/* The products are 0.5 * 0.8 = 0.4 and 1.4 * 1.2 = 1.68. The reference's first step of 0.01 moves
   the latter by at most 0.014, so the differences do not cross 1. */
static const double table_high[2] = {1.4, 1.2};
/* Nine terms of the series, far from a tenth or an eighth. */
static const double series[2] = {1.0, 0.45};

/* Rows sharing a function send it down different paths, as the three nested_exit rows do by their
   arguments. The row zero_trips/none uses its one input both as the array and as x, with n = 0.
   All rows draw from one random sequence, so a row added in the middle changes the points and
   seeds of those after it. */
static const Case cases[] = {
    {"pendulum_rhs", 3, 2, 0, pendulum_f, pendulum_fd, pendulum_fb, -1.5, 1.5, 0.05, 0},
    {"rotate2", 3, 2, 2, rotate2_f, rotate2_fd, rotate2_fb, -1.5, 1.5, 0.05, 0},
    {"norm3_hypot", 3, 1, 0, hypot_f, hypot_fd, hypot_fb, 0.2, 1.5, 0.05, 0},
    {"transcendental", 2, 1, 0, transcendental_f, transcendental_fd, transcendental_fb, 0.6, 1.4, 0.02, 0},
    {"transcendental2", 2, 1, 0, transcendental2_f, transcendental2_fd, transcendental2_fb, 0.6, 1.4, 0.02, 0},
    {"transcendental3/a", 2, 1, 0, transcendental3_f, transcendental3_fd, transcendental3_fb, 0, 0, 0.01, special_a},
    {"transcendental3/b", 2, 1, 0, transcendental3_f, transcendental3_fd, transcendental3_fb, 0, 0, 0.01, special_b},
    {"horner", HORNER_N + 1, 1, 0, horner_f, horner_fd, horner_fb, -1.2, 1.2, 0.05, 0},
    {"dot", 2 * DOT_N, 1, 0, dot_f, dot_fd, dot_fb, -1.0, 1.0, 0.05, 0},
    {"matvec", MV_M * MV_N + MV_N, MV_M, 0, matvec_f, matvec_fd, matvec_fb, -1.0, 1.0, 0.05, 0},
    {"euler_lotka_volterra", 3, 2, 2, euler_f, euler_fd, euler_fb, 0.1, 0.9, 0.02, 0},
    {"newton_cbrt", 1, 1, 0, newton_f, newton_fd, newton_fb, 0.5, 3.0, 0.05, 0},
    {"relax", 2, 1, 0, relax_f, relax_fd, relax_fb, -1.0, 1.0, 0.05, 0},
    {"heat_periodic", HEAT_N + 1, HEAT_N, HEAT_N, heat_f, heat_fd, heat_fb, 0.05, 0.3, 0.01, 0},
    {"softmax", SOFTMAX_N, SOFTMAX_N, 0, softmax_f, softmax_fd, softmax_fb, -2.0, 2.0, 0.02, 0},
    {"norm2", NORM_N, 1, 0, norm2_f, norm2_fd, norm2_fb, 0.2, 1.5, 0.05, 0},
    {"mean_variance", STATS_N, 2, 0, stats_f, stats_fd, stats_fb, -2.0, 2.0, 0.05, 0},
    {"piecewise/right", 2, 1, 0, piecewise_f, piecewise_fd, piecewise_fb, 0, 0, 0.01, piece_right},
    {"piecewise/left", 2, 1, 0, piecewise_f, piecewise_fd, piecewise_fb, 0, 0, 0.01, piece_left},
    {"piecewise/middle", 2, 1, 0, piecewise_f, piecewise_fd, piecewise_fb, 0, 0, 0.01, piece_mid},
    {"piecewise/log", 2, 1, 0, piecewise_f, piecewise_fd, piecewise_fb, 0, 0, 0.01, piece_log},
    {"projectile/case 0", 1, 1, 0, projectile0_f, projectile0_fd, projectile0_fb, 0.5, 2.0, 0.05, 0},
    {"projectile/default", 1, 1, 0, projectile1_f, projectile1_fd, projectile1_fb, 0.5, 2.0, 0.05, 0},
    {"smooth3", SMOOTH_N, SMOOTH_N, 0, smooth3_f, smooth3_fd, smooth3_fb, -1.0, 1.0, 0.05, 0},
    {"clipped/product", 2, 1, 0, clipped_f, clipped_fd, clipped_fb, 0, 0, 0.01, clip_product},
    {"clipped/sine", 2, 1, 0, clipped_f, clipped_fd, clipped_fb, 0, 0, 0.01, clip_sine},
    {"clipped/difference", 2, 1, 0, clipped_f, clipped_fd, clipped_fb, 0, 0, 0.01, clip_difference},
    {"table_poly", 2, 1, 0, table_poly_f, table_poly_fd, table_poly_fb, -1.5, 1.5, 0.05, 0},
    {"fortran_style/low", 2, 1, 0, fortran_style_f, fortran_style_fd, fortran_style_fb, 0, 0, 0.01, table_low},
    {"fortran_style/high", 2, 1, 0, fortran_style_f, fortran_style_fd, fortran_style_fb, 0, 0, 0.01, table_high},
    {"unsigned_weights", UNSIGNED_N, 1, 0, unsigned_f, unsigned_fd, unsigned_fb, -1.0, 1.0, 0.02, 0},
    {"branch_not_taken", 1, 1, 0, branch_f, branch_fd, branch_fb, -1.0, 1.0, 0.05, 0},
    {"prefix_product", 6, 3, 3, prefix_f, prefix_fd, prefix_fb, -1.5, 1.5, 0.05, 0},
    {"overwritten", 2, 1, 0, overwritten_f, overwritten_fd, overwritten_fb, -1.0, 1.0, 0.02, 0},
    {"squares", 2, 2, 2, squares_f, squares_fd, squares_fb, -1.0, 1.0, 0.02, 0},
    {"zero_trips/none", 1, 1, 0, no_trips_f, no_trips_fd, no_trips_fb, -1.0, 1.0, 0.05, 0},
    {"zero_trips/three", TRIPS_N + 1, 1, 0, trips_f, trips_fd, trips_fb, -1.0, 1.0, 0.05, 0},
    {"geometric", 2, 1, 0, geometric_f, geometric_fd, geometric_fb, 0, 0, 0.001, series},
    {"nested_exit/goto", EXIT_N, 1, 0, exit_goto_f, exit_goto_fd, exit_goto_fb, -1.0, 1.0, 0.05, 0},
    {"nested_exit/break", EXIT_N, 1, 0, exit_break_f, exit_break_fd, exit_break_fb, -1.0, 1.0, 0.05, 0},
    {"nested_exit/return", 1, 1, 0, exit_early_f, exit_early_fd, exit_early_fb, -1.0, 1.0, 0.05, 0},
    {"overwritten_in_loop", LOOP_N + 1, LOOP_N, LOOP_N, in_loop_f, in_loop_fd, in_loop_fb, -0.8, 0.8, 0.02, 0},
    {"rk4_step", 4, 2, 2, rk4_f, rk4_fd, rk4_fb, 0.1, 0.9, 0.02, 0},
    {"weighted_energy", 3, 1, 0, energy_f, energy_fd, energy_fb, -1.5, 1.5, 0.05, 0},
    {"chained", 2, 1, 0, cm_chained_f, cm_chained_fd, cm_chained_fb, -1.5, 1.5, 0.05, 0},
    {"helper_in_loop", HELPER_N + 1, 1, 0, helper_loop_f, helper_loop_fd, helper_loop_fb, -1.0, 1.0, 0.05, 0},
    {"long_loop", LONG_N + 1, 1, 0, long_loop_f, long_loop_fd, long_loop_fb, 0.2, 1.0, 0.05, 0},
};

/* ---- the checks */

static unsigned long long random_state = 0x9e3779b97f4a7c15ULL;

/* Draws the next number of a fixed sequence. As the starting state is a constant, each run sees
   the same points and seeds, and a failure can be repeated. */
static double uniform(double low, double high)
{
    /* A linear congruential step; the unsigned product wraps around by definition, so the overflow
       is intended. */
    random_state = random_state * 6364136223846793005ULL + 1442695040888963407ULL;
    /* The shift keeps the upper 53 of 64 bits, which a double holds exactly, and the divisor is
       2^53, giving a fraction from 0 to just below 1. A fraction of 0.75 between -1 and 1 gives -1
       + 2 * 0.75 = 0.5. */
    return low + (high - low) * (double)(random_state >> 11) / 9007199254740992.0;
}

/* The Jacobian's columns by the reference; false when one is unsure. */
static int reference_jacobian(const Case *c, const double *in, double jacobian[MAX_OUT][MAX_IN])
{
    double direction[MAX_IN], column[MAX_OUT], error[MAX_OUT];
    int i, j;
    for (j = 0; j < c->n_in; j++) {
        /* Cleared for each column, so that the 1.0 of the previous input does not remain and mix
           two columns. */
        memset(direction, 0, sizeof direction);
        direction[j] = 1.0;
        /* The derivative along unit vector j is column j of J. It is obtained from F's values
           alone, so it does not depend on the F_d or F_b under test. */
        reference_derivative(c->values, c->n_in, c->n_out, in, direction, c->step, column, error);
        for (i = 0; i < c->n_out; i++) {
            /* For a derivative of 3 the error may be at most 1e-10 * (1 + 3) = 4e-10. Written as a
               negated <= so that a NaN error is refused too. */
            if (!(error[i] <= 0.01 * TOLERANCE * (1.0 + fabs(column[i])))) {
                printf("%s: d output %d / d input %d: the reference %.17g is unsure (error %.3g)\n",
                       c->name, i, j, column[i], error[i]);
                /* The columns from here on are not filled in, so the caller must not use the
                   matrix after a 0. */
                return 0;
            }
            /* Rows are outputs and columns are inputs; check_gradient relies on this order when it
               sums over i. */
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
        /* The scale starts at 1 so that the bound does not shrink to nothing when the expected
           adjoint is zero or tiny. The value in b_in has already had its offset taken off by
           run_point. */
        double expected = 0.0, scale = 1.0, got = b_in[j * G + k];
        for (i = 0; i < c->n_out; i++) {
            expected += b_out[i * G + k] * jacobian[i][j];
            /* Magnitudes are summed so that cancelling terms do not tighten the bound: terms 2 and
               -2 give an expected 0 but a scale of 5, hence a bound of 5e-8. */
            scale += fabs(b_out[i * G + k] * jacobian[i][j]);
        }
        /* The negated form makes a NaN adjoint fail; a plain > would let it pass. */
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
    /* Unlike in check_gradient the scale starts at 0, so the bound is purely relative. If all
       terms are 0 the test becomes 0 <= 0 and still holds. */
    double forward = 0.0, reverse = 0.0, scale = 0.0;
    int i, j;
    for (i = 0; i < c->n_out; i++) {
        forward += b_out[i * G + k] * d_out[i * G + k];
        scale += fabs(b_out[i * G + k] * d_out[i * G + k]);
    }
    /* Both sums are the same number, yb^T J xd, taken once over the outputs and once over the
       inputs. This ties F_b to F_d without the reference, and so to a far smaller error than
       differences allow. */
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
    /* Each buffer has room for the largest case, and only the first n_in or n_out entries (times G
       for derivatives) are filled and read. */
    double in[MAX_IN], d_in[MAX_IN * G], b_out[MAX_OUT * G], offset[MAX_IN * G], b_in[MAX_IN * G];
    double expected[MAX_OUT], out[MAX_OUT], d_out[MAX_OUT * G], jacobian[MAX_OUT][MAX_IN];
    int i, j, k;
    for (j = 0; j < c->n_in; j++)
        in[j] = c->point ? c->point[j] : uniform(c->low, c->high);
    /* Each of the G components gets its own random values, so a version that mixes up components
       or inputs gives wrong sums. */
    for (j = 0; j < c->n_in * G; j++) {
        d_in[j] = uniform(-1.0, 1.0);
        /* An array F updates has its adjoint replaced by the wrapper, so an offset there would be
           lost and then wrongly subtracted. For prefix_product the first 3 * G offsets are 0 and
           those of w are random. */
        offset[j] = j < c->overwritten * G ? 0.0 : uniform(-1.0, 1.0);
        b_in[j] = offset[j];
    }
    for (i = 0; i < c->n_out * G; i++)
        b_out[i] = uniform(-1.0, 1.0);
    /* F itself is run first, to give the values that F_b must reproduce. */
    c->values(in, expected);
    c->reverse(in, b_out, out, b_in);
    /* Compares bits and not numbers: it tells 0.0 from -0.0, and accepts a NaN only if its bits
       are the same. */
    if (memcmp(out, expected, c->n_out * sizeof *out) != 0) {
        for (i = 0; i < c->n_out; i++)
            printf("%s: output %d: F gives %.17g, F_b gives %.17g\n", c->name, i, expected[i],
                   out[i]);
        /* Counted once however many outputs differ, and the derivatives are still checked. */
        failures++;
    }
    /* Leaves what F_b added. With an offset of 0.4 and an adjoint of 2, the element returns as 2.4
       and becomes 2; had F_b assigned instead of adding, 1.6 would remain and check_gradient would
       report it. */
    for (j = 0; j < c->n_in * G; j++)
        b_in[j] -= offset[j];
    /* Reuses out, so it has to come after the comparison of F_b's values above. */
    c->forward(in, d_in, out, d_out);
    /* An unsure reference counts as a failure instead of being skipped, so a badly chosen point or
       step is noticed. The dot-product test is left out as well for this point. */
    if (!reference_jacobian(c, in, jacobian)) {
        failures++;
        return;
    }
    /* Each k is a separate seed with its own J^T b_out and its own dot product, so they are
       checked one by one. */
    for (k = 0; k < G; k++) {
        check_gradient(c, jacobian, b_out, b_in, k);
        check_dot_product(c, d_in, d_out, b_out, b_in, k);
    }
}

/* Runs each row of the table at POINTS points and reports the total. A failure does not stop the
   run, so one run shows the state of all rows. */
int main(void)
{
    size_t n;
    int p;
    for (n = 0; n < sizeof cases / sizeof cases[0]; n++)
        for (p = 0; p < POINTS; p++)
            run_point(&cases[n]);
    if (failures > 0) {
        /* The count of functions is the number of rows, so a function with several variants, such
           as piecewise with four, counts once for each. */
        printf("%d failures in %d functions (ad_GRAD_MAX %d)\n", failures,
               (int)(sizeof cases / sizeof cases[0]), G);
        /* The nonzero exit status lets a build or a script detect the failure without reading the
           output. */
        return 1;
    }
    printf("%d functions' gradients agree with the reference and with forward mode (ad_GRAD_MAX %d)\n",
           (int)(sizeof cases / sizeof cases[0]), G);
    return 0;
}
