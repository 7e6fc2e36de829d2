/* The struct kernels of the C chain's tests: structs as numerical C passes
 * them. Parameter blocks read as passive data (const), parameters and
 * states held in struct members (copied whole too), a data set reached through a struct's
 * double pointer (handed to a helper too), a mixture log-likelihood over a parameter struct, a
 * Lennard-Jones force loop over an array of particle structs (and pair by
 * pair through a helper that takes two of them), and local
 * structs handed to a helper; user data behind a void *, read as
 * constants through a cast. The tests differentiate this file with
 * adjoint-c and compare the derivatives with finite differences of these
 * functions (struct_harness.c). */
#include <math.h>

#include "struct_kernels.h"

/* Members of const structs are constants: a nested struct, an array of
 * structs, a double pointer, a struct passed by value. */
double passive_model(double x, const struct model *m, const struct rate w)
{
    double s = m->base.gamma * x + w.gamma;
    int i;
    for (i = 0; i < m->base.n; i++)
        s += m->terms[i % 2].y[i] * x * x + m->scale[i] * sin(x) - w.y[i] / (1.0 + x * x);
    return s;
}

/* One explicit step of a nonlinear spring, in place: the stiffness and the
 * displacements are inputs and outputs. */
void spring_step(struct spring *s, double h)
{
    int i;
    for (i = 0; i < s->n; i++)
        s->y[i] = s->y[i] - h * s->k * s->y[i] * s->y[i] * s->y[i];
    s->k *= 1.0 + h * s->y[0];
}

/* A step that keeps the old state, as explicit schemes write it: whole
 * structs copied in and out. */
void spring_update(struct spring *s, double h)
{
    struct spring old = *s, next;
    int i;
    next = old;
    for (i = 0; i < old.n; i++)
        next.y[i] = old.y[i] + h * old.k * old.y[(i + 1) % old.n];
    *s = next;
}

/* A struct passed by value. */
double spring_energy(struct spring s, double z)
{
    double e = 0.0;
    int i;
    for (i = 0; i < s.n; i++)
        e += 0.5 * s.k * (s.y[i] - z) * (s.y[i] - z);
    return e;
}

/* A weighted sum of squares of the data a struct points to. */
double data_sumsq(const double *w, struct data *d)
{
    double r = 0.0;
    int i;
    for (i = 0; i < d->n; i++)
        r += w[i] * d->x[i] * d->x[i];
    return r;
}

static double sumsq(const double *v, int n)
{
    double s = 0.0;
    int i;
    for (i = 0; i < n; i++)
        s += v[i] * v[i];
    return s;
}

/* The norm of a data set, through a helper that takes its array. */
double data_norm(struct data *d)
{
    return sqrt(sumsq(d->x, d->n));
}

/* The log-likelihood of counts under a mixture of negative binomials with
 * means mu[j], a common shape alpha and weights w[j]. */
double nb_mix_loglik(nb_mix_params *par, const int *counts, int n)
{
    double ll = 0.0;
    int i, j;
    for (i = 0; i < n; i++) {
        double y = counts[i];
        double lik = 0.0;
        for (j = 0; j < par->ncomp; j++) {
            double a = par->alpha, m = par->mu[j];
            double lp = lgamma(y + a) - lgamma(a) - lgamma(y + 1.0)
                + a * log(a / (a + m)) + y * log(m / (a + m));
            lik += par->w[j] * exp(lp);
        }
        ll += log(lik);
    }
    return ll;
}

/* The Lennard-Jones forces on n particles and their potential energy. */
double lj_forces(struct particle *part, int n, double eps, double sigma)
{
    double epot = 0.0;
    int i, j, k;
    for (i = 0; i < n; i++)
        for (k = 0; k < LJ_DIM; k++)
            part[i].f[k] = 0.0;
    for (i = 0; i < n - 1; i++) {
        for (j = i + 1; j < n; j++) {
            double dx[LJ_DIM], r2 = 0.0, sr2, sr6, fr;
            for (k = 0; k < LJ_DIM; k++) {
                dx[k] = part[i].x[k] - part[j].x[k];
                r2 += dx[k] * dx[k];
            }
            sr2 = sigma * sigma / r2;
            sr6 = sr2 * sr2 * sr2;
            epot += 4.0 * eps * (sr6 * sr6 - sr6);
            fr = 24.0 * eps * (2.0 * sr6 * sr6 - sr6) / r2;
            for (k = 0; k < LJ_DIM; k++) {
                part[i].f[k] += fr * dx[k];
                part[j].f[k] -= fr * dx[k];
            }
        }
    }
    return epot;
}

/* The Lennard-Jones interaction of one pair: adds its forces to the two
 * particles and returns its energy. */
static double lj_pair(struct particle *a, struct particle *b, double eps, double sigma)
{
    double dx[LJ_DIM], r2 = 0.0, sr6, fr;
    int k;
    for (k = 0; k < LJ_DIM; k++) {
        dx[k] = a->x[k] - b->x[k];
        r2 += dx[k] * dx[k];
    }
    sr6 = pow(sigma * sigma / r2, 3.0);
    fr = 24.0 * eps * (2.0 * sr6 * sr6 - sr6) / r2;
    for (k = 0; k < LJ_DIM; k++) {
        a->f[k] += fr * dx[k];
        b->f[k] -= fr * dx[k];
    }
    return 4.0 * eps * (sr6 * sr6 - sr6);
}

/* The same forces, pair by pair through the helper. */
double lj_forces_pairs(struct particle *part, int n, double eps, double sigma)
{
    double epot = 0.0;
    int i, j, k;
    for (i = 0; i < n; i++)
        for (k = 0; k < LJ_DIM; k++)
            part[i].f[k] = 0.0;
    for (i = 0; i < n - 1; i++)
        for (j = i + 1; j < n; j++)
            epot += lj_pair(&part[i], &part[j], eps, sigma);
    return epot;
}

static double dot3(struct vec3 *a, struct vec3 *b)
{
    return a->c[0] * b->c[0] + a->c[1] * b->c[1] + a->c[2] * b->c[2];
}

/* |u x v|, through local structs. */
double cross_norm(const double *u, const double *v)
{
    struct vec3 w;
    w.c[0] = u[1] * v[2] - u[2] * v[1];
    w.c[1] = u[2] * v[0] - u[0] * v[2];
    w.c[2] = u[0] * v[1] - u[1] * v[0];
    return sqrt(dot3(&w, &w));
}

/* A constraint as an optimiser's callback takes it: its coefficients are
 * user data behind a void *, read as constants, with an int member
 * counted; the gradient written where asked. */
double cubic_constraint(unsigned n, const double *x, double *grad, void *data)
{
    cubic_data *d = (cubic_data *) data;
    double a = d->a, b = d->b;
    (void) n;
    d->calls++;
    if (grad) {
        grad[0] = 3 * a * (a * x[0] + b) * (a * x[0] + b);
        grad[1] = -1.0 / (1.0 + x[1] * x[1]);
    }
    return (a * x[0] + b) * (a * x[0] + b) * (a * x[0] + b) - atan(x[1]);
}

/* The residuals of a weighted rational fit, the data points reached by a
 * pointer read through a cast of the user data, the weights by a member
 * read through the cast itself. */
int fit_residuals(void *p, int m, int n, const double *x, double *fvec, int iflag)
{
    int i;
    const double *y = ((fit_data *) p)->y;
    (void) n;
    if (iflag == 0)
        return 0;
    for (i = 0; i < m; ++i) {
        double t1 = i + 1, t2 = m - i;
        double t3 = (i > 2) ? t2 : t1;
        fvec[i] = ((fit_data *) p)->w[i] * (y[i] - (x[0] + t1 / (x[1] * t2 + x[2] * t3)));
    }
    return 0;
}
