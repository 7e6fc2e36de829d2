// The six kernels of the speed benchmark as tables of function pointers:
// one table of the kernels themselves (F) and one type of table for every
// way of computing their derivatives (F_d of each option set of adjoint-c,
// and each dual-number library), all with the signatures adjoint-c gives
// F_d: each active argument followed by its derivative object, whose
// component k of element j sits at j * G + k for G directions.
#pragma once

namespace speed {

// F: the kernels of tests/cchain/kernels.c and logsumexp.c.
struct PrimalSet {
  double (*horner)(const double* c, int n, double x);
  void (*matvec)(const double* A, const double* x, double* y, int m, int n);
  void (*rk4Step)(double* y, double h, double damping);
  void (*heat)(double* u, int n, int steps, double nu);
  double (*logsumexp)(const double* z, int n);
  double (*norm2)(const double* v, int n);
};

// F_d, for one number of directions G.
struct DerivativeSet {
  double (*horner)(const double* c, const double* d_c, int n, double x, const double* d_x,
                   double* d_return);
  void (*matvec)(const double* A, const double* d_A, const double* x, const double* d_x,
                 double* y, double* d_y, int m, int n);
  void (*rk4Step)(double* y, double* d_y, double h, const double* d_h, double damping,
                  const double* d_damping);
  void (*heat)(double* u, double* d_u, int n, int steps, double nu, const double* d_nu);
  double (*logsumexp)(const double* z, const double* d_z, int n, double* d_return);
  double (*norm2)(const double* v, const double* d_v, int n, double* d_return);
};

// The benchmark's sizes: the wrappers of the dual-number libraries make
// arrays of exactly these lengths, as code written for them would.
constexpr int HORNER_N = 32;
constexpr int MATVEC_N = 16;  // rows and columns
constexpr int HEAT_N = 32;
constexpr int HEAT_STEPS = 4;
constexpr int VECTOR_N = 32;  // logsumexp and norm2

// The numbers of directions the benchmark measures.
constexpr int GRADS[] = {1, 4, 16};
constexpr int GRAD_LARGEST = 16;

}  // namespace speed
