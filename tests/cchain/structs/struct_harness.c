/* Runs the struct kernels (struct_kernels.c) and their derivative versions
 * (adjoint-c's output, ad_GRAD_MAX = AD_TEST_GRAD_MAX) and checks, as the
 * kernel table's harness does, that F_d computes F's values bit for bit and
 * that every derivative output holds J * seed against extrapolated finite
 * differences (reference.h), within 1e-8 * (1 + |reference|). Each kernel
 * is a map from a vector of inputs (the active members and parameters) to
 * a vector of outputs, by two wrappers: one calls F, the other F_d with the
 * derivative structs filled from the seeds (component k of input j at
 * j * G + k). Members F only writes enter F_d as not-a-numbers, which any
 * read would spread. */
#include <math.h>
#include <stdio.h>
#include <string.h>

#include "../reference.h"
#include "struct_kernels_d.h"

/* Each kernel is reduced to two wrappers over flat vectors, so that one routine can check structs,
   pointers and callbacks alike. The table pairs the wrappers with a range or a fixed point for the
   inputs; run_case fills inputs and seeds, runs both wrappers, compares the values, then takes the
   G directions one at a time against finite differences of the plain wrapper. Mismatches add up in
   failures, which decides the exit status. The random generator is shared too, so a case's draws
   depend on the cases run before it. */
#define G AD_TEST_GRAD_MAX
#define TOLERANCE 1e-8
/* Bounds in, d_in and direction in run_case, which does not check it. The widest cases are the
   Lennard-Jones ones with 4 * 3 + 2 = 14 inputs; a case with more than 32 needs this raised first. */
#define MAX_IN 32

/* d_out is laid out like d_in: component k of output i is at i * G + k, so the caller must provide
   n_out * G doubles. */
typedef void (*Derivatives)(const double *in, const double *d_in, double *out, double *d_out);

/* ---- passive data: every kernel reads the same */
static const double scale[3] = {0.5, -1.25, 2.0};
/* base.n = 3 is the loop count of passive_model and the most it may be, since the loop also
   indexes y[i] and scale[i], which hold three values. The loop alternates between the two terms: i
   = 0, 1, 2 reads 0.4, 0.9 and 1.1. The terms' own n is not read, hence the zeros. */
static const struct model the_model = {{1.5, {0.1, 0.2, 0.3}, 3},
                                       {{0.0, {0.4, -0.7, 1.1}, 0}, {0.0, {-0.3, 0.9, 0.25}, 0}},
                                       scale};
static const struct rate the_rate = {-0.75, {0.6, -0.2, 1.4}, 3};
/* The length must match the 5 that both mixture wrappers pass. The zero count covers the case
   where y * log(...) drops out of the kernel's exponent. */
static const int counts[5] = {0, 3, 1, 7, 2};

static void passive_f(const double *in, double *out)
{
    out[0] = passive_model(in[0], &the_model, the_rate);
}
/* With one input and one output, d_in and d_out already have the shape of d_x and d_return, so
   they are passed on without copying. */
static void passive_fd(const double *in, const double *d_in, double *out, double *d_out)
{
    out[0] = passive_model_d(in[0], d_in, &the_model, the_rate, d_out);
}

/* in: k, y[3], h; out: k, y[3], of a step of spring_step or spring_update */
#define SPRING(name, step)                                                          \
    static void name##_f(const double *in, double *out)                             \
    {                                                                               \
        struct spring s;                                                            \
        s.k = in[0];                                                                \
        memcpy(s.y, in + 1, sizeof s.y);                                            \
        s.n = 3;                                                                    \
        step(&s, in[4]);                                                            \
        out[0] = s.k;                                                               \
        memcpy(out + 1, s.y, sizeof s.y);                                           \
    }                                                                               \
    static void name##_fd(const double *in, const double *d_in, double *out, double *d_out) \
    {                                                                               \
        struct spring s;                                                            \
        struct d_spring d_s;                                                        \
        s.k = in[0];                                                                \
        memcpy(s.y, in + 1, sizeof s.y);                                            \
        s.n = 3;                                                                    \
        memcpy(d_s.k, d_in, sizeof d_s.k);                                          \
        memcpy(d_s.y, d_in + G, sizeof d_s.y);                                      \
        step##_d(&s, &d_s, in[4], d_in + 4 * G);                                    \
        out[0] = s.k;                                                               \
        memcpy(out + 1, s.y, sizeof s.y);                                           \
        memcpy(d_out, d_s.k, sizeof d_s.k);                                         \
        memcpy(d_out + G, d_s.y, sizeof d_s.y);                                     \
    }
/* The derivative struct goes both ways: it enters with the seeds of k and y and leaves with the
   derivatives of their new values, so it is copied out only after the call. The step h is input 4,
   with its seeds from 4 * G, and is not an output, which is why these cases have 5 inputs and 4
   outputs. */
SPRING(spring, spring_step)
SPRING(update, spring_update)

/* in: k, y[3], z; out: the energy */
static void energy_f(const double *in, double *out)
{
    struct spring s;
    s.k = in[0];
    memcpy(s.y, in + 1, sizeof s.y);
    s.n = 3;
    out[0] = spring_energy(s, in[4]);
}
/* The struct is passed by value and its derivative struct is const, so nothing is read back from
   either; the only results are the returned energy and the G derivatives written straight to
   d_out. */
static void energy_fd(const double *in, const double *d_in, double *out, double *d_out)
{
    struct spring s;
    struct d_spring d_s;
    s.k = in[0];
    memcpy(s.y, in + 1, sizeof s.y);
    s.n = 3;
    memcpy(d_s.k, d_in, sizeof d_s.k);
    memcpy(d_s.y, d_in + G, sizeof d_s.y);
    out[0] = spring_energy_d(s, &d_s, in[4], d_in + 4 * G, d_out);
}

/* in: w[4], x[4]; out: the sum */
static void sumsq_f(const double *in, double *out)
{
    /* struct data holds a non-const pointer while in is const, so x is copied to a local array.
       The weights are a const parameter of the kernel and can be read from in directly. */
    double x[4];
    struct data d;
    memcpy(x, in + 4, sizeof x);
    d.n = 4;
    d.x = x;
    out[0] = data_sumsq(in, &d);
}
static void sumsq_fd(const double *in, const double *d_in, double *out, double *d_out)
{
    /* d_data holds only a pointer, so the 4 * G seeds need storage of their own that lasts through
       the call. They start at d_in + 4 * G, after those of the four weights. */
    double x[4], d_x[4 * G];
    struct data d;
    struct d_data d_d;
    memcpy(x, in + 4, sizeof x);
    memcpy(d_x, d_in + 4 * G, sizeof d_x);
    d.n = 4;
    d.x = x;
    d_d.x = d_x;
    out[0] = data_sumsq_d(in, d_in, &d, &d_d, d_out);
}

/* in: x[4]; out: the norm */
static void norm_f(const double *in, double *out)
{
    double x[4];
    struct data d;
    memcpy(x, in, sizeof x);
    d.n = 4;
    d.x = x;
    out[0] = data_norm(&d);
}
static void norm_fd(const double *in, const double *d_in, double *out, double *d_out)
{
    /* The same arrangement as in sumsq_fd, but x is the whole input here, so values and seeds are
       copied from the start of in and d_in. */
    double x[4], d_x[4 * G];
    struct data d;
    struct d_data d_d;
    memcpy(x, in, sizeof x);
    memcpy(d_x, d_in, sizeof d_x);
    d.n = 4;
    d.x = x;
    d_d.x = d_x;
    out[0] = data_norm_d(&d, &d_d, d_out);
}

/* in: w[3], mu[3], alpha; out: the log-likelihood */
static void mixture_f(const double *in, double *out)
{
    /* ncomp = 3 fills the MIX_MAX slots, so the copies sized by sizeof p.w and sizeof p.mu take
       exactly three inputs each. The weights need not sum to one: the kernel does not normalise
       them, and each is an independent input. */
    nb_mix_params p;
    p.ncomp = 3;
    memcpy(p.w, in, sizeof p.w);
    memcpy(p.mu, in + 3, sizeof p.mu);
    p.alpha = in[6];
    out[0] = nb_mix_loglik(&p, counts, 5);
}
static void mixture_fd(const double *in, const double *d_in, double *out, double *d_out)
{
    nb_mix_params p;
    struct d_nb_mix_params d_p;
    p.ncomp = 3;
    memcpy(p.w, in, sizeof p.w);
    memcpy(p.mu, in + 3, sizeof p.mu);
    p.alpha = in[6];
    /* Seeds follow the order of the inputs: w from 0, mu from 3 * G, alpha from 6 * G. ncomp is an
       integer and has no counterpart in the derivative struct. */
    memcpy(d_p.w, d_in, sizeof d_p.w);
    memcpy(d_p.mu, d_in + 3 * G, sizeof d_p.mu);
    memcpy(d_p.alpha, d_in + 6 * G, sizeof d_p.alpha);
    out[0] = nb_mix_loglik_d(&p, &d_p, counts, 5, d_out);
}

/* in: the positions of 4 particles, eps, sigma; out: their forces, the
 * potential energy, of lj_forces or lj_forces_pairs */
#define LJ_N 4
/* With 4 particles in 3 dimensions, inputs 0 to 11 are positions, 12 is eps and 13 is sigma;
   outputs 0 to 11 are forces and 12 is the energy, whose derivatives therefore start at 12 * G.
   The kernels clear f before adding to it, so the not-a-numbers put there vanish only if F_d
   clears both the forces and their derivatives. The kernels read neither mass nor type. */
#define LJ(name, forces)                                                                    \
    static void name##_f(const double *in, double *out)                                     \
    {                                                                                       \
        struct particle part[LJ_N];                                                         \
        int i;                                                                              \
        for (i = 0; i < LJ_N; i++) {                                                        \
            memcpy(part[i].x, in + i * LJ_DIM, sizeof part[i].x);                           \
            part[i].mass = 1.0;                                                             \
            part[i].type = i % 2;                                                           \
        }                                                                                   \
        out[LJ_N * LJ_DIM] = forces(part, LJ_N, in[LJ_N * LJ_DIM], in[LJ_N * LJ_DIM + 1]);  \
        for (i = 0; i < LJ_N; i++)                                                          \
            memcpy(out + i * LJ_DIM, part[i].f, sizeof part[i].f);                          \
    }                                                                                       \
    static void name##_fd(const double *in, const double *d_in, double *out, double *d_out) \
    {                                                                                       \
        struct particle part[LJ_N];                                                         \
        struct d_particle d_part[LJ_N];                                                     \
        int i, k;                                                                           \
        for (i = 0; i < LJ_N; i++) {                                                        \
            memcpy(part[i].x, in + i * LJ_DIM, sizeof part[i].x);                           \
            memcpy(d_part[i].x, d_in + i * LJ_DIM * G, sizeof d_part[i].x);                 \
            part[i].mass = 1.0;                                                             \
            part[i].type = i % 2;                                                           \
            for (k = 0; k < LJ_DIM; k++)                                                    \
                part[i].f[k] = NAN;                                                         \
            for (k = 0; k < LJ_DIM * G; k++)                                                \
                d_part[i].f[k] = NAN;                                                       \
        }                                                                                   \
        out[LJ_N * LJ_DIM] = forces##_d(part, d_part, LJ_N, in[LJ_N * LJ_DIM], d_in + LJ_N * LJ_DIM * G, \
                                        in[LJ_N * LJ_DIM + 1], d_in + (LJ_N * LJ_DIM + 1) * G,         \
                                        d_out + LJ_N * LJ_DIM * G);                         \
        for (i = 0; i < LJ_N; i++) {                                                        \
            memcpy(out + i * LJ_DIM, part[i].f, sizeof part[i].f);                          \
            memcpy(d_out + i * LJ_DIM * G, d_part[i].f, sizeof d_part[i].f);                \
        }                                                                                   \
    }
/* Both kernels compute the same interaction, the first inline and the second through lj_pair,
   which uses pow and updates two particles through pointers. Sharing the wrappers keeps their
   input and output layouts equal. */
LJ(lj, lj_forces)
LJ(pairs, lj_forces_pairs)

/* in: u[3], v[3]; out: |u x v| */
static void cross_f(const double *in, double *out)
{
    out[0] = cross_norm(in, in + 3);
}
static void cross_fd(const double *in, const double *d_in, double *out, double *d_out)
{
    out[0] = cross_norm_d(in, d_in, in + 3, d_in + 3 * G, d_out);
}

/* in: x[2]; out: the constraint and its gradient */
static cubic_data cubic = {-1.5, 0.75, 0};
/* cubic is not const because the kernel increments its calls member through the void pointer. The
   count grows from run to run but does not enter an output, so repeated evaluations still agree. */
static void cubic_f(const double *in, double *out)
{
    out[0] = cubic_constraint(2, in, out + 1, &cubic);
}
static void cubic_fd(const double *in, const double *d_in, double *out, double *d_out)
{
    /* Output 0 is the constraint and outputs 1 and 2 its gradient, so the gradient's derivatives
       start at d_out + G. They are second derivatives of the constraint: for x[0] = 0 the first
       entry changes at the rate 6 * a * a * b = 6 * 2.25 * 0.75 = 10.125. */
    out[0] = cubic_constraint_d(2, in, d_in, out + 1, d_out + G, &cubic, d_out);
}

/* in: x[3]; out: the 5 residuals */
static double fit_points[5] = {0.14, 0.18, 0.22, 0.25, 0.29};
/* The kernel switches formula after i = 2: with m = 5, i = 1 gives t1 = 2, t2 = 4, t3 = 2, while i
   = 3 gives t1 = 4, t2 = 2 and t3 = 2, taken from t2. Five points thus cover both branches. */
static fit_data fit = {5, fit_points, {1.0, 0.5, 2.0, 1.5, 0.25}};
static void fit_f(const double *in, double *out)
{
    /* The last argument must not be 0, for which the kernel returns at once and leaves out
       unwritten. */
    fit_residuals(&fit, 5, 3, in, out, 1);
}
static void fit_fd(const double *in, const double *d_in, double *out, double *d_out)
{
    fit_residuals_d(&fit, 5, 3, in, d_in, out, d_out, 1);
}

/* ---- the table */

typedef struct {
    const char *name;
    /* n_in must not exceed MAX_IN, nor n_out REFERENCE_MAX_OUT, as these size the arrays in
       run_case. */
    int n_in, n_out;
    KernelValues values;
    Derivatives derivatives;
    double low, high;    /* inputs are drawn from [low, high] */
    double step;         /* the reference's first step */
    /* Holds n_in values when set; low and high are then ignored. Null means the inputs are drawn. */
    const double *point; /* or given here */
} Case;

/* Four particles about one sigma apart, and eps, sigma. */
static const double lj_near[LJ_N * LJ_DIM + 2] = {0.0, 0.0,  0.0,  1.12, 0.05, -0.02, 0.03, 1.08,
                                                  0.1, 0.97, 1.04, 0.93, 0.8,  1.0};
/* Here each pair is farther apart than about 1.12 sigma, where the force changes sign, so all
   pairs attract: the first two are about 1.34 apart with sigma 0.9, a ratio near 1.49. */
static const double lj_far[LJ_N * LJ_DIM + 2] = {0.1,  -0.1, 0.0, 1.4, 0.2, 0.1, -0.2, 1.3,
                                                 -0.1, 1.5,  1.2, 1.1, 1.3, 0.9};

/* Ranges keep the kernels where they are smooth: data_norm stays away from 0, where the square
   root has no derivative, and the mixture needs positive means, shape and weights for its
   logarithms. The Lennard-Jones rows use fixed points, because randomly drawn particles could
   nearly coincide and make the forces enormous. */
static const Case cases[] = {
    {"passive_model", 1, 1, passive_f, passive_fd, -1.0, 1.0, 0.05, 0},
    {"spring_step", 5, 4, spring_f, spring_fd, 0.1, 0.9, 0.02, 0},
    {"spring_update", 5, 4, update_f, update_fd, 0.1, 0.9, 0.02, 0},
    {"spring_energy", 5, 1, energy_f, energy_fd, -1.0, 1.0, 0.05, 0},
    {"data_sumsq", 8, 1, sumsq_f, sumsq_fd, -1.0, 1.0, 0.05, 0},
    {"data_norm", 4, 1, norm_f, norm_fd, 0.2, 1.5, 0.05, 0},
    {"nb_mix_loglik", 7, 1, mixture_f, mixture_fd, 0.5, 2.0, 0.02, 0},
    {"lj_forces/near", LJ_N * LJ_DIM + 2, LJ_N * LJ_DIM + 1, lj_f, lj_fd, 0, 0, 0.005, lj_near},
    {"lj_forces/far", LJ_N * LJ_DIM + 2, LJ_N * LJ_DIM + 1, lj_f, lj_fd, 0, 0, 0.005, lj_far},
    {"lj_forces_pairs", LJ_N * LJ_DIM + 2, LJ_N * LJ_DIM + 1, pairs_f, pairs_fd, 0, 0, 0.005, lj_near},
    {"cross_norm", 6, 1, cross_f, cross_fd, -1.0, 1.0, 0.05, 0},
    {"cubic_constraint", 2, 3, cubic_f, cubic_fd, -1.0, 1.0, 0.05, 0},
    {"fit_residuals", 3, 5, fit_f, fit_fd, 0.5, 2.0, 0.02, 0},
};

/* ---- the checks */

static unsigned long long random_state = 0x9e3779b97f4a7c15ULL;
/* Counts mismatches, not kernels: one case can add one for its values and more for each direction. */
static int failures = 0;

/* A linear congruential generator modulo 2^64, relying on unsigned wrap-around. The shift keeps
   the upper 53 bits, which are better mixed than the low ones and fit a double exactly; dividing
   by 2^53 gives a fraction below 1. The fixed starting state makes each run draw the same numbers. */
static double uniform(double low, double high)
{
    random_state = random_state * 6364136223846793005ULL + 1442695040888963407ULL;
    return low + (high - low) * (double)(random_state >> 11) / 9007199254740992.0;
}

static void run_case(const Case *c)
{
    double in[MAX_IN], d_in[MAX_IN * G], expected[REFERENCE_MAX_OUT], out[REFERENCE_MAX_OUT];
    double d_out[REFERENCE_MAX_OUT * G], direction[MAX_IN], reference[REFERENCE_MAX_OUT];
    double error[REFERENCE_MAX_OUT];
    int j, k;
    for (j = 0; j < c->n_in; j++)
        in[j] = c->point ? c->point[j] : uniform(c->low, c->high);
    /* Every input gets a seed in every direction, so each check covers a random combination of the
       kernel's partial derivatives rather than one column of J. */
    for (j = 0; j < c->n_in * G; j++)
        d_in[j] = uniform(-1.0, 1.0);
    /* A derivative that F_d fails to write stays not-a-number instead of holding a plausible
       leftover. */
    for (j = 0; j < c->n_out * G; j++)
        d_out[j] = NAN;
    c->values(in, expected);
    c->derivatives(in, d_in, out, d_out);
    /* Comparing bytes is stricter than ==: 0.0 and -0.0 count as different, while identical
       not-a-numbers count as equal. */
    if (memcmp(out, expected, c->n_out * sizeof *out) != 0) {
        printf("%s: F_d's values differ from F's\n", c->name);
        failures++;
    }
    for (k = 0; k < G; k++) {
        /* Gathers direction k from the interleaved seeds: for k = 1, input 2 takes its entry from
           d_in[2 * G + 1]. */
        for (j = 0; j < c->n_in; j++)
            direction[j] = d_in[j * G + k];
        /* The reference is built from the plain wrapper alone, so it does not depend on F_d. This
           calls for wrappers whose outputs depend on nothing but in. */
        reference_derivative(c->values, c->n_in, c->n_out, in, direction, c->step, reference, error);
        /* Starting at d_out + k with stride G picks component k of each output: entries k, G + k,
           2 * G + k and so on. */
        failures += reference_compare(c->name, k, c->n_out, d_out + k, G, reference, error, TOLERANCE);
    }
}

int main(void)
{
    size_t n;
    for (n = 0; n < sizeof cases / sizeof cases[0]; n++)
        run_case(&cases[n]);
    if (failures > 0) {
        printf("%d failures in %d struct kernels (ad_GRAD_MAX %d)\n", failures,
               (int)(sizeof cases / sizeof cases[0]), G);
        return 1;
    }
    printf("%d struct kernels agree with the reference (ad_GRAD_MAX %d)\n", (int)(sizeof cases / sizeof cases[0]), G);
    return 0;
}
