// The six kernels of the speed benchmark over a dual-number type, written
// as tests/cchain/kernels.c and logsumexp.c write them, and wrappers with
// the signatures of F_d, so that a dual-number library is timed through the
// interface the generated code has: the wrapper makes the dual inputs from
// the values and seeds, runs the kernel and stores the derivatives.
//
// A Dual describes one library at G directions: its number type T, make
// (a value and its G seeds to a T), value and derivatives (a T back to
// doubles), and prepare, which runs before the first T of a call exists.
#pragma once

#include "kernel_set.h"

namespace speed {


template <class T>
T hornerOf(const T* c, int n, const T& x) {
  T p = c[n - 1];
  for (int i = n - 2; i >= 0; i--) p = p * x + c[i];
  return p;
}

template <class T>
void matvecOf(const T* A, const T* x, T* y, int m, int n) {
  for (int i = 0; i < m; i++) {
    y[i] = T(0.0);
    for (int j = 0; j < n; j++) y[i] += A[i * n + j] * x[j];
  }
}

template <class T>
void pendulumRhsOf(const T* y, const T& damping, T* f) {
  using std::sin;
  f[0] = y[1];
  f[1] = -sin(y[0]) - damping * y[1];
}

template <class T>
void rk4StepOf(T* y, const T& h, const T& damping) {
  T k1[2], k2[2], k3[2], k4[2], t[2];
  pendulumRhsOf(y, damping, k1);
  for (int i = 0; i < 2; i++) t[i] = y[i] + 0.5 * h * k1[i];
  pendulumRhsOf(t, damping, k2);
  for (int i = 0; i < 2; i++) t[i] = y[i] + 0.5 * h * k2[i];
  pendulumRhsOf(t, damping, k3);
  for (int i = 0; i < 2; i++) t[i] = y[i] + h * k3[i];
  pendulumRhsOf(t, damping, k4);
  for (int i = 0; i < 2; i++) y[i] += h / 6.0 * (k1[i] + 2.0 * k2[i] + 2.0 * k3[i] + k4[i]);
}

template <class T>
void heatOf(T* u, int n, int steps, const T& nu) {
  T next[HEAT_N];
  for (int s = 0; s < steps; s++) {
    for (int i = 0; i < n; i++) {
      int left = (i - 1 + n) % n, right = (i + 1 + n) % n;
      next[i] = u[i] + nu * (u[left] - 2.0 * u[i] + u[right]);
    }
    for (int i = 0; i < n; i++) u[i] = next[i];
  }
}

template <class T>
T logsumexpOf(const T* z, int n) {
  using std::exp;
  using std::log;
  T m = z[0], sum(0.0);
  for (int i = 1; i < n; i++)
    if (z[i] > m) m = z[i];
  for (int i = 0; i < n; i++) sum += exp(z[i] - m);
  return m + log(sum);
}

template <class T>
T norm2Of(const T* v, int n) {
  using std::sqrt;
  T s(0.0);
  for (int i = 0; i < n; i++) s += v[i] * v[i];
  return sqrt(s);
}

// The wrappers of Dual at G directions.
template <class Dual, int G>
struct DualWrappers {
  using T = typename Dual::T;

  static void load(T* out, const double* v, const double* d_v, int n) {
    for (int j = 0; j < n; j++) out[j] = Dual::make(v[j], d_v + j * G);
  }
  static void store(const T* in, double* v, double* d_v, int n) {
    for (int j = 0; j < n; j++) {
      v[j] = Dual::value(in[j]);
      Dual::derivatives(in[j], d_v + j * G);
    }
  }
  static double result(const T& r, double* d_return) {
    Dual::derivatives(r, d_return);
    return Dual::value(r);
  }

  static double horner(const double* c, const double* d_c, int n, double x, const double* d_x,
                       double* d_return) {
    Dual::prepare();
    T cs[HORNER_N];
    load(cs, c, d_c, n);
    return result(hornerOf(cs, n, Dual::make(x, d_x)), d_return);
  }
  static void matvec(const double* A, const double* d_A, const double* x, const double* d_x,
                     double* y, double* d_y, int m, int n) {
    Dual::prepare();
    T As[MATVEC_N * MATVEC_N], xs[MATVEC_N], ys[MATVEC_N];
    load(As, A, d_A, m * n);
    load(xs, x, d_x, n);
    matvecOf(As, xs, ys, m, n);
    store(ys, y, d_y, m);
  }
  static void rk4Step(double* y, double* d_y, double h, const double* d_h, double damping,
                      const double* d_damping) {
    Dual::prepare();
    T ys[2];
    load(ys, y, d_y, 2);
    rk4StepOf(ys, Dual::make(h, d_h), Dual::make(damping, d_damping));
    store(ys, y, d_y, 2);
  }
  static void heat(double* u, double* d_u, int n, int steps, double nu, const double* d_nu) {
    Dual::prepare();
    T us[HEAT_N];
    load(us, u, d_u, n);
    heatOf(us, n, steps, Dual::make(nu, d_nu));
    store(us, u, d_u, n);
  }
  static double logsumexp(const double* z, const double* d_z, int n, double* d_return) {
    Dual::prepare();
    T zs[VECTOR_N];
    load(zs, z, d_z, n);
    return result(logsumexpOf(zs, n), d_return);
  }
  static double norm2(const double* v, const double* d_v, int n, double* d_return) {
    Dual::prepare();
    T vs[VECTOR_N];
    load(vs, v, d_v, n);
    return result(norm2Of(vs, n), d_return);
  }

  static DerivativeSet set() {
    return {&horner, &matvec, &rk4Step, &heat, &logsumexp, &norm2};
  }
};

}  // namespace speed
