// The speed benchmark of the derivative code: times each kernel F and each
// way of computing its derivatives (F_d of adjoint-c in each option set,
// and the dual-number libraries that are installed) at 1, 4 and 16
// directions, in one run, and prints the time of each divided by the time
// of F, beside the forward-mode bound 1 + 1.5 p for p directions.
//
// Every function lives in its own translation unit, compiled at -O2, and
// is called through a pointer, so that nothing is inlined into the timing
// loop. A time is the median of ROUNDS rounds, each long enough
// (ROUND_SECONDS) for the clock. The in-place kernels (the RK4 step, the
// heat stencil) go on from where the last call left them: an undamped
// pendulum and a periodic heat profile stay bounded, so no value drifts
// into subnormal numbers.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "dual_sets.h"
#include "kernel_set.h"
#include "speed_columns.h"

extern "C" {
double horner(const double* c, int n, double x);
void matvec(const double* A, const double* x, double* y, int m, int n);
void rk4_step(double* y, double h, double damping);
void heat_periodic(double* u, int n, int steps, double nu);
double logsumexp(const double* z, int n);
double norm2(const double* v, int n);

// F_d of one option set at one number of directions, renamed when compiled
// (bench/speed/CMakeLists.txt) so that all of them link into one program.
#define SPEED_DECLARE(prefix)                                                                 \
  double prefix##horner_d(const double*, const double*, int, double, const double*, double*); \
  void prefix##matvec_d(const double*, const double*, const double*, const double*, double*,  \
                        double*, int, int);                                                   \
  void prefix##rk4_step_d(double*, double*, double, const double*, double, const double*);    \
  void prefix##heat_periodic_d(double*, double*, int, int, double, const double*);            \
  double prefix##logsumexp_d(const double*, const double*, int, double*);                     \
  double prefix##norm2_d(const double*, const double*, int, double*);
#define SPEED_GENERATED(name, grad, label) SPEED_DECLARE(speed_##name##_g##grad##_)
SPEED_GENERATED_SETS
#undef SPEED_GENERATED
}

namespace {

using speed::DerivativeSet;
using speed::GRAD_LARGEST;

constexpr int ROUNDS = 5;
constexpr double ROUND_SECONDS = 2e-3;

using speed::HEAT_N;
using speed::HEAT_STEPS;
using speed::HORNER_N;
using speed::MATVEC_N;
using speed::VECTOR_N;

const char* const KERNELS[] = {"horner", "matvec", "rk4", "heat", "logsumexp", "norm2"};
constexpr int KERNEL_COUNT = 6;

// The inputs, outputs and seeds of every kernel, at the largest size and
// number of directions.
struct Workspace {
  std::vector<double> a, b, out, d_a, d_b, d_out, d_return;
  double d_scalar[GRAD_LARGEST], d_scalar2[GRAD_LARGEST];

  Workspace() {
    const int n = MATVEC_N * MATVEC_N;
    for (int j = 0; j < n; j++) {
      a.push_back(1.0 / (j + 1) + 0.25);
      b.push_back(0.5 + 0.01 * j);
      out.push_back(0.0);
    }
    for (int j = 0; j < n * GRAD_LARGEST; j++) {
      d_a.push_back(0.5 + (j % 7) * 0.125);
      d_b.push_back(1.0 - (j % 5) * 0.0625);
      d_out.push_back(0.0);
    }
    d_return.assign(GRAD_LARGEST, 0.0);
    for (int k = 0; k < GRAD_LARGEST; k++) {
      d_scalar[k] = 0.25 + 0.125 * k;
      d_scalar2[k] = 1.0 - 0.03125 * k;
    }
    a[0] = 0.5;  // the pendulum's angle and speed
    a[1] = 0.1;
  }
};

// Where the results of the kernels go, so that no call is left out.
volatile double sink;

// Nanoseconds per call of call(), the median of ROUNDS rounds.
template <class Call>
double nanosecondsPerCall(const Call& call) {
  using Clock = std::chrono::steady_clock;
  long reps = 1;
  for (;;) {
    auto start = Clock::now();
    for (long r = 0; r < reps; r++) call();
    if (std::chrono::duration<double>(Clock::now() - start).count() >= ROUND_SECONDS) break;
    reps *= 2;
  }
  std::vector<double> rounds;
  for (int round = 0; round < ROUNDS; round++) {
    auto start = Clock::now();
    for (long r = 0; r < reps; r++) call();
    rounds.push_back(std::chrono::duration<double>(Clock::now() - start).count() * 1e9 / reps);
  }
  std::sort(rounds.begin(), rounds.end());
  return rounds[ROUNDS / 2];
}

void callPrimal(int kernel, Workspace& w) {
  double* a = w.a.data();
  double* b = w.b.data();
  switch (kernel) {
    case 0: sink = horner(a, HORNER_N, 0.9); break;
    case 1: matvec(a, b, w.out.data(), MATVEC_N, MATVEC_N); break;
    case 2: rk4_step(a, 0.01, 0.0); break;
    case 3: heat_periodic(b, HEAT_N, HEAT_STEPS, 0.1); break;
    case 4: sink = logsumexp(a, VECTOR_N); break;
    default: sink = norm2(b, VECTOR_N); break;
  }
}

void callDerivative(const DerivativeSet& f, int kernel, Workspace& w) {
  double* a = w.a.data();
  double* b = w.b.data();
  double* d_a = w.d_a.data();
  double* d_b = w.d_b.data();
  double* d_r = w.d_return.data();
  switch (kernel) {
    case 0: sink = f.horner(a, d_a, HORNER_N, 0.9, w.d_scalar, d_r); break;
    case 1: f.matvec(a, d_a, b, d_b, w.out.data(), w.d_out.data(), MATVEC_N, MATVEC_N); break;
    case 2: f.rk4Step(a, d_a, 0.01, w.d_scalar, 0.0, w.d_scalar2); break;
    case 3: f.heat(b, d_b, HEAT_N, HEAT_STEPS, 0.1, w.d_scalar); break;
    case 4: sink = f.logsumexp(a, d_a, VECTOR_N, d_r); break;
    default: sink = f.norm2(b, d_b, VECTOR_N, d_r); break;
  }
}

// The derivatives one call of kernel computes from the first inputs, at
// grad directions.
std::vector<double> derivativesOf(const DerivativeSet& f, int kernel, int grad) {
  Workspace w;
  callDerivative(f, kernel, w);
  switch (kernel) {
    case 1: return {w.d_out.begin(), w.d_out.begin() + MATVEC_N * grad};
    case 2: return {w.d_a.begin(), w.d_a.begin() + 2 * grad};
    case 3: return {w.d_b.begin(), w.d_b.begin() + HEAT_N * grad};
    default: return {w.d_return.begin(), w.d_return.begin() + grad};
  }
}

// Whether two columns computed the same derivatives, up to rounding.
bool agree(const std::vector<double>& x, const std::vector<double>& y) {
  for (size_t i = 0; i < x.size(); i++)
    if (std::fabs(x[i] - y[i]) > 1e-9 * (1.0 + std::fabs(x[i]))) return false;
  return true;
}

// One column of the table: a way to compute F_d, for each of GRADS.
struct Column {
  std::string label;
  DerivativeSet sets[3];
};

#define SPEED_SET(prefix)                                                                    \
  DerivativeSet {                                                                            \
    &prefix##horner_d, &prefix##matvec_d, &prefix##rk4_step_d, &prefix##heat_periodic_d,     \
        &prefix##logsumexp_d, &prefix##norm2_d                                               \
  }

std::vector<Column> columns() {
  std::vector<Column> all;
  // The generated sets come grad by grad, 1, 4 and 16, for each label.
  auto add = [&all](const char* label, int grad, DerivativeSet set) {
    if (all.empty() || all.back().label != label) all.push_back({label, {}});
    all.back().sets[grad == 1 ? 0 : grad == 4 ? 1 : 2] = set;
  };
#define SPEED_GENERATED(name, grad, label) add(label, grad, SPEED_SET(speed_##name##_g##grad##_));
  SPEED_GENERATED_SETS
#undef SPEED_GENERATED
  auto library = [&all](const char* label, DerivativeSet (*set)(int)) {
    all.push_back({label, {set(1), set(4), set(16)}});
  };
#ifdef SPEED_HAVE_ADOLC
  library("ADOL-C tapeless", &speed::adolcSet);
#endif
#ifdef SPEED_HAVE_CERES
  library("Ceres Jet<double,N>", &speed::ceresSet);
#endif
#ifdef SPEED_HAVE_EIGEN
  library("Eigen AutoDiffScalar", &speed::eigenSet);
#endif
  (void)library;
  return all;
}

}  // namespace

int main() {
  std::vector<Column> all = columns();
  Workspace w;
  int disagreements = 0;
  std::printf("Time of F_d / time of F (gcc -O2, median of %d rounds); bound = 1 + 1.5 p\n\n",
              ROUNDS);
  std::printf("| kernel | p | F (ns) | bound |");
  for (const Column& c : all) std::printf(" %s |", c.label.c_str());
  std::printf("\n|---|---|---|---|");
  for (size_t c = 0; c < all.size(); c++) std::printf("---|");
  std::printf("\n");
  for (int kernel = 0; kernel < KERNEL_COUNT; kernel++) {
    for (int g = 0; g < 3; g++) {
      const int grad = speed::GRADS[g];
      double f = nanosecondsPerCall([&] { callPrimal(kernel, w); });
      std::printf("| %s | %d | %.1f | %.1f |", KERNELS[kernel], grad, f, 1.0 + 1.5 * grad);
      const std::vector<double> first = derivativesOf(all[0].sets[g], kernel, grad);
      for (const Column& c : all) {
        const DerivativeSet& set = c.sets[g];
        double ratio = nanosecondsPerCall([&] { callDerivative(set, kernel, w); }) / f;
        // A column whose derivatives differ from the first's is marked.
        bool same = agree(first, derivativesOf(set, kernel, grad));
        if (!same) disagreements++;
        std::printf(" %.2f%s |", ratio, same ? "" : " (differs)");
      }
      std::printf("\n");
      std::fflush(stdout);
    }
  }
  if (disagreements > 0) {
    std::printf("\n%d results differ from the first column's derivatives\n", disagreements);
    return 1;
  }
  return 0;
}
