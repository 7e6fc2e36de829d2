// The reverse benchmark's ADOL-C column (reverse_adolc.h): the kernels of
// dual_kernels.h and the two objectives over ADOL-C's taped adouble. Each
// trace keeps its tape in memory: it is traced once with buffers large
// enough for anything the benchmark traces, then again with buffers of its
// own size, so that re-taping a small function does not pay for large
// buffers and no trace spills into files.
#include "reverse_adolc.h"

#include <adolc/adolc.h>

#include <cstdlib>
#include <vector>

#include "dual_kernels.h"

namespace {

using speed::HEAT_N;

template <class T>
T rosenbrockOf(const T* x, int n) {
  T f(0.0);
  for (int i = 0; i + 1 < n; i++) {
    const T a = x[i + 1] - x[i] * x[i];
    const T b = 1.0 - x[i];
    f += 100.0 * a * a + b * b;
  }
  return f;
}

template <class T>
T logisticOf(const T* w, int n) {
  T loss(0.0);
  for (int k = 0; k < 8; k++) {
    const double label = k % 2 ? 1.0 : -1.0;
    T z(0.0);
    for (int j = 0; j < n; j++) z += w[j] * static_cast<double>(((j * 7 + k * 3) & 15) - 8);
    loss += log(1.0 + exp(-label * z));
  }
  for (int j = 0; j < n; j++) loss += 0.5e-3 * w[j] * w[j];
  return loss;
}

// The function's outputs over adouble, its inputs made independent from x
// (laid out as reverse_bench.c lays them out).
std::vector<adouble> run(int function, int n, const double* x) {
  const int inputs = function == TRACE_HORNER || function == TRACE_HEAT ? n + 1
                     : function == TRACE_MATVEC                        ? n * n + n
                     : function == TRACE_RK4_STEP                      ? 4
                                                                       : n;
  std::vector<adouble> in(inputs);
  for (int i = 0; i < inputs; i++) in[i] <<= x[i];
  switch (function) {
    case TRACE_HORNER: return {speed::hornerOf(in.data(), n, in[n])};
    case TRACE_MATVEC: {
      std::vector<adouble> y(n);
      speed::matvecOf(in.data(), in.data() + n * n, y.data(), n, n);
      return y;
    }
    case TRACE_RK4_STEP:
      speed::rk4StepOf(in.data(), in[2], in[3]);
      return {in[0], in[1]};
    case TRACE_HEAT:
      if (n > HEAT_N) std::abort();
      speed::heatOf(in.data(), n, 4, in[n]);
      in.pop_back();
      return in;
    case TRACE_LOGSUMEXP: return {speed::logsumexpOf(in.data(), n)};
    case TRACE_NORM2: return {speed::norm2Of(in.data(), n)};
    case TRACE_ROSENBROCK: return {rosenbrockOf(in.data(), n)};
    default: return {logisticOf(in.data(), n)};
  }
}

// The buffer sizes of each tape's trace, by its tag.
struct Buffers {
  unsigned operations, locations, values, taylors;
};
Buffers buffers[64];

void trace(short tag, int function, int n, const double* x, const Buffers& b) {
  trace_on(tag, 0, b.operations, b.locations, b.values, b.taylors);
  {
    std::vector<adouble> out = run(function, n, x);
    double y;
    for (adouble& o : out) o >>= y;
  }
  trace_off();
}

}  // namespace

size_t reverse_adolc_trace(short tag, int function, int n, const double* x) {
  const unsigned large = 1u << 24;
  trace(tag, function, n, x, {large, large, large, large});
  size_t stats[STAT_SIZE];
  tapestats(tag, stats);
  auto fitted = [](size_t used) { return static_cast<unsigned>(used + 64); };
  buffers[tag] = {fitted(stats[NUM_OPERATIONS]), fitted(stats[NUM_LOCATIONS]), fitted(stats[NUM_VALUES]),
                  fitted(stats[TAY_STACK_SIZE])};
  trace(tag, function, n, x, buffers[tag]);
  return stats[NUM_OPERATIONS];
}

void reverse_adolc_retrace(short tag, int function, int n, const double* x) {
  trace(tag, function, n, x, buffers[tag]);
}

void reverse_adolc_adjoint(short tag, int inputs, int outputs, const double* x, const double* seed,
                           double* x_b) {
  if (outputs == 1) {
    gradient(tag, inputs, x, x_b);
    return;
  }
  vec_jac(tag, outputs, inputs, 0, const_cast<double*>(x), const_cast<double*>(seed), x_b);
}
