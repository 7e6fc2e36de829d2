/* The derivative structs and the derivative versions of the struct kernels
 * as docs/c-subset.md lays them out, written here by hand: the harness
 * builds its derivative structs by this layout, so a generated layout that
 * differs gives wrong derivatives. Each active struct parameter is
 * followed by a pointer to its derivative struct (const for one passed by
 * value); const structs are passive and have none. */
#ifndef STRUCT_KERNELS_D_H
#define STRUCT_KERNELS_D_H

#include "struct_kernels.h"

#define ad_GRAD_MAX AD_TEST_GRAD_MAX

struct d_spring { double k[ad_GRAD_MAX]; double y[3 * ad_GRAD_MAX]; };
struct d_data { double *x; };
struct d_nb_mix_params { double w[MIX_MAX * ad_GRAD_MAX]; double mu[MIX_MAX * ad_GRAD_MAX]; double alpha[ad_GRAD_MAX]; };
struct d_particle { double x[LJ_DIM * ad_GRAD_MAX]; double f[LJ_DIM * ad_GRAD_MAX]; double mass[ad_GRAD_MAX]; };

double passive_model_d(double x, const double *d_x, const struct model *m, const struct rate w, double *d_return);
void spring_step_d(struct spring *s, struct d_spring *d_s, double h, const double *d_h);
void spring_update_d(struct spring *s, struct d_spring *d_s, double h, const double *d_h);
double spring_energy_d(struct spring s, const struct d_spring *d_s, double z, const double *d_z, double *d_return);
double data_sumsq_d(const double *w, const double *d_w, struct data *d, struct d_data *d_d, double *d_return);
double data_norm_d(struct data *d, struct d_data *d_d, double *d_return);
double nb_mix_loglik_d(nb_mix_params *par, struct d_nb_mix_params *d_par, const int *counts, int n,
                       double *d_return);
double lj_forces_d(struct particle *part, struct d_particle *d_part, int n, double eps, const double *d_eps,
                   double sigma, const double *d_sigma, double *d_return);
double lj_forces_pairs_d(struct particle *part, struct d_particle *d_part, int n, double eps, const double *d_eps,
                         double sigma, const double *d_sigma, double *d_return);
double cross_norm_d(const double *u, const double *d_u, const double *v, const double *d_v, double *d_return);
double cubic_constraint_d(unsigned n, const double *x, const double *d_x, double *grad, double *d_grad, void *data,
                          double *d_return);
int fit_residuals_d(void *p, int m, int n, const double *x, const double *d_x, double *fvec, double *d_fvec,
                    int iflag);

#endif
