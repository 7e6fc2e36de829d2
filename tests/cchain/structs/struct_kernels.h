/* The structs of the struct kernels (struct_kernels.c) and the kernels
 * themselves, as the source and the harness see them. */
#ifndef STRUCT_KERNELS_H
#define STRUCT_KERNELS_H

#define MIX_MAX 3
#define LJ_DIM 3

/* Passive data: rate constants and a table of them. */
struct rate {
    double gamma;
    double y[3];
    int n;
};
struct model {
    struct rate base;
    struct rate terms[2];
    const double *scale;
};

/* A spring's stiffness and the displacements of its three masses. */
struct spring {
    double k;
    double y[3];
    int n;
};

/* A data set held through a pointer, as least-squares codes pass it. */
struct data {
    int n;
    double *x;
};

/* The parameters of a mixture of negative binomial distributions. */
typedef struct {
    int ncomp;
    double w[MIX_MAX];  /* mixture weights */
    double mu[MIX_MAX]; /* component means */
    double alpha;       /* common shape */
} nb_mix_params;

/* A particle of a molecular-dynamics step. */
struct particle {
    double x[LJ_DIM]; /* position */
    double f[LJ_DIM]; /* force */
    double mass;
    int type;
};

struct vec3 {
    double c[3];
};

/* User data an optimiser passes behind a void *: the coefficients of a
 * cubic constraint, the data points and weights of a least-squares fit. */
typedef struct {
    double a, b;
    int calls;
} cubic_data;
typedef struct {
    int m;
    double *y;
    double w[5];
} fit_data;
double passive_model(double x, const struct model *m, const struct rate w);
void spring_step(struct spring *s, double h);
void spring_update(struct spring *s, double h);
double spring_energy(struct spring s, double z);
double data_sumsq(const double *w, struct data *d);
double data_norm(struct data *d);
double nb_mix_loglik(nb_mix_params *par, const int *counts, int n);
double lj_forces(struct particle *part, int n, double eps, double sigma);
double lj_forces_pairs(struct particle *part, int n, double eps, double sigma);
double cross_norm(const double *u, const double *v);
double cubic_constraint(unsigned n, const double *x, double *grad, void *data);
int fit_residuals(void *p, int m, int n, const double *x, double *fvec, int iflag);

#endif
