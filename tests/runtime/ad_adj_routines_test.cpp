// Checks every routine of ad_adj.h against a sum computed here, term by
// term from copies of the inputs: ad_adj_axpy_0 ... ad_adj_axpy_32, their
// unrolled twins and ad_adj_axpy_n with the same terms (and with 0 and many terms),
// ad_adj_axpy_copy, with D(y) distinct from the terms, equal to each one of
// them in turn, equal to all of them, and with terms that repeat one object.
// The sums must match to the bit (the routines sum from left to right, as
// the generator's inline loop does), no other object may change and nothing
// past the ad_GRAD_MAX components may be written. Built once per value of
// ad_GRAD_MAX (tests/runtime/CMakeLists.txt), with -pedantic -Werror, so it
// also shows that the header compiles as C++.
#include "ad_adj.h"

#include <runtime/routine_contract.h>

#include <cstdio>
#include <utility>
#include <vector>

static_assert(AD_ADJ_MAX_ARITY == ad_adj::LARGEST_ARITY,
              "the header must define the arities of the routines' contract");

namespace {

// Fixed<K>::call(y, a1, x1, ..., aK, xK) calls ad_adj_axpy_K.
template <int K>
struct Fixed;
#define FIXED_ARITY(K)                                                   \
  template <>                                                            \
  struct Fixed<K> {                                                      \
    static constexpr const char* name = "ad_adj_axpy_" #K;               \
    template <class... Terms>                                            \
    static void call(double* y, Terms... terms) { ad_adj_axpy_##K(y, terms...); } \
  };
FIXED_ARITY(0) FIXED_ARITY(1) FIXED_ARITY(2) FIXED_ARITY(3) FIXED_ARITY(4)
FIXED_ARITY(5) FIXED_ARITY(6) FIXED_ARITY(7) FIXED_ARITY(8) FIXED_ARITY(9)
FIXED_ARITY(10) FIXED_ARITY(11) FIXED_ARITY(12) FIXED_ARITY(13) FIXED_ARITY(14)
FIXED_ARITY(15) FIXED_ARITY(16) FIXED_ARITY(17) FIXED_ARITY(18) FIXED_ARITY(19)
FIXED_ARITY(20) FIXED_ARITY(21) FIXED_ARITY(22) FIXED_ARITY(23) FIXED_ARITY(24)
FIXED_ARITY(25) FIXED_ARITY(26) FIXED_ARITY(27) FIXED_ARITY(28) FIXED_ARITY(29)
FIXED_ARITY(30) FIXED_ARITY(31) FIXED_ARITY(32)
#undef FIXED_ARITY

// Unrolled<K>::call(y, a1, x1, ..., aK, xK) calls ad_adj_axpy_unrolled_K,
// which must sum exactly as ad_adj_axpy_K does.
template <int K>
struct Unrolled;
#define UNROLLED_ARITY(K)                                                          \
  template <>                                                                      \
  struct Unrolled<K> {                                                             \
    static constexpr const char* name = "ad_adj_axpy_unrolled_" #K;                \
    template <class... Terms>                                                      \
    static void call(double* y, Terms... terms) { ad_adj_axpy_unrolled_##K(y, terms...); } \
  };
UNROLLED_ARITY(1) UNROLLED_ARITY(2) UNROLLED_ARITY(3) UNROLLED_ARITY(4)
UNROLLED_ARITY(5) UNROLLED_ARITY(6) UNROLLED_ARITY(7) UNROLLED_ARITY(8) UNROLLED_ARITY(9)
UNROLLED_ARITY(10) UNROLLED_ARITY(11) UNROLLED_ARITY(12) UNROLLED_ARITY(13) UNROLLED_ARITY(14)
UNROLLED_ARITY(15) UNROLLED_ARITY(16) UNROLLED_ARITY(17) UNROLLED_ARITY(18) UNROLLED_ARITY(19)
UNROLLED_ARITY(20) UNROLLED_ARITY(21) UNROLLED_ARITY(22) UNROLLED_ARITY(23) UNROLLED_ARITY(24)
UNROLLED_ARITY(25) UNROLLED_ARITY(26) UNROLLED_ARITY(27) UNROLLED_ARITY(28) UNROLLED_ARITY(29)
UNROLLED_ARITY(30) UNROLLED_ARITY(31) UNROLLED_ARITY(32)
#undef UNROLLED_ARITY
constexpr int TABLE_ARITY = 32;
static_assert(TABLE_ARITY == AD_ADJ_MAX_ARITY, "the table above must list every arity of the header");

// Variadic::call(y, a1, x1, ..., ak, xk) calls ad_adj_axpy_n(k, y, ...).
struct Variadic {
  static constexpr const char* name = "ad_adj_axpy_n";
  template <class... Terms>
  static void call(double* y, Terms... terms) {
    ad_adj_axpy_n(static_cast<int>(sizeof...(Terms) / 2), y, terms...);
  }
};

// Object 0 is D(y); term j reads object objectOf[j].
struct Layout {
  const char* name;
  std::vector<int> objectOf;
};

// The ways the terms of a k-term sum can share objects with D(y).
std::vector<Layout> layouts(int k) {
  std::vector<Layout> all;
  Layout distinct{"distinct objects", {}};
  for (int j = 0; j < k; ++j) distinct.objectOf.push_back(j + 1);
  all.push_back(distinct);
  for (int j = 0; j < k; ++j) {
    Layout one{"D(y) is one term", distinct.objectOf};
    one.objectOf[j] = 0;
    all.push_back(one);
  }
  if (k >= 2) {
    all.push_back(Layout{"D(y) is every term", std::vector<int>(k, 0)});
    Layout repeated{"objects repeat, D(y) is the last term", {}};
    for (int j = 0; j < k; ++j) repeated.objectOf.push_back(j == k - 1 ? 0 : 1 + j % 2);
    all.push_back(repeated);
  }
  return all;
}

// A fixed sequence of doubles in [-2, 2) with all their bits in use.
class Numbers {
 public:
  double next() {
    state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<double>(state_ >> 11) * (4.0 / 9007199254740992.0) - 2.0;
  }

 private:
  unsigned long long state_ = 12345;
};

// One object per slot, with one more component than it has: a guard that
// the routine must leave alone.
constexpr int LENGTH = ad_GRAD_MAX + 1;
constexpr double GUARD = 1234.5;

int failures = 0;

void fail(const char* routine, int k, const char* layout, const char* what, int i, double got,
          double expected) {
  ++failures;
  std::printf("%s with %d terms, %s: %s %d is %.17g, expected %.17g (ad_GRAD_MAX %d)\n", routine, k,
              layout, what, i, got, expected, ad_GRAD_MAX);
}

using Call = void (*)(double* y, const std::vector<double>& partials, const std::vector<const double*>& objects);

// Argument I of the terms: partial I/2 when I is even, else object I/2.
template <std::size_t I>
auto termArgument(const std::vector<double>& partials, const std::vector<const double*>& objects) {
  if constexpr (I % 2 == 0) {
    return partials[I / 2];
  } else {
    return objects[I / 2];
  }
}

template <class Routine, std::size_t... I>
void callWithTerms(double* y, const std::vector<double>& partials,
                   const std::vector<const double*>& objects, std::index_sequence<I...>) {
  (void)partials;
  (void)objects;
  Routine::call(y, termArgument<I>(partials, objects)...);
}

// Calls Routine with the K terms (partials[j], objects[j]).
template <class Routine, int K>
void callRoutine(double* y, const std::vector<double>& partials, const std::vector<const double*>& objects) {
  callWithTerms<Routine>(y, partials, objects, std::make_index_sequence<2 * K>());
}

// Runs a routine with k terms in every layout and compares with the sum.
void checkSum(const char* routine, int k, Call call, Numbers& numbers) {
  for (const Layout& layout : layouts(k)) {
    std::vector<std::vector<double>> objects(k + 1, std::vector<double>(LENGTH));
    for (std::vector<double>& object : objects) {
      for (int i = 0; i < ad_GRAD_MAX; ++i) object[i] = numbers.next();
      object[ad_GRAD_MAX] = GUARD;
    }
    std::vector<double> partials;
    std::vector<const double*> terms;
    for (int j = 0; j < k; ++j) {
      partials.push_back(numbers.next());
      terms.push_back(objects[layout.objectOf[j]].data());
    }
    const std::vector<std::vector<double>> before = objects;

    call(objects[0].data(), partials, terms);

    for (int i = 0; i < ad_GRAD_MAX; ++i) {
      double sum = 0.0;
      for (int j = 0; j < k; ++j) {
        const double term = partials[j] * before[layout.objectOf[j]][i];
        sum = j == 0 ? term : sum + term;
      }
      if (!(objects[0][i] == sum)) fail(routine, k, layout.name, "component", i, objects[0][i], sum);
    }
    if (objects[0][ad_GRAD_MAX] != GUARD)
      fail(routine, k, layout.name, "guard after component", ad_GRAD_MAX, objects[0][ad_GRAD_MAX], GUARD);
    for (int object = 1; object <= k; ++object) {
      for (int i = 0; i < LENGTH; ++i) {
        if (objects[object][i] != before[object][i])
          fail(routine, k, layout.name, "a term's object changed at", i, objects[object][i], before[object][i]);
      }
    }
  }
}

template <class Routine, int K>
void checkRoutine(Numbers& numbers) {
  checkSum(Routine::name, K, callRoutine<Routine, K>, numbers);
}

// The unrolled twin of a sum of K >= 1 terms; a sum of none has no twin.
template <int K>
void checkUnrolled(Numbers& numbers) {
  if constexpr (K >= 1) checkRoutine<Unrolled<K>, K>(numbers);
}

template <std::size_t... K>
void checkEveryArity(Numbers& numbers, std::index_sequence<K...>) {
  (checkRoutine<Fixed<K>, K>(numbers), ...);
  (checkUnrolled<K>(numbers), ...);
  (checkRoutine<Variadic, K>(numbers), ...);
}

void checkCopy(Numbers& numbers) {
  std::vector<double> y(LENGTH), x(LENGTH);
  for (int i = 0; i < ad_GRAD_MAX; ++i) {
    y[i] = numbers.next();
    x[i] = numbers.next();
  }
  y[ad_GRAD_MAX] = x[ad_GRAD_MAX] = GUARD;
  const std::vector<double> x0 = x;
  ad_adj_axpy_copy(y.data(), x.data());
  for (int i = 0; i < LENGTH; ++i) {
    if (y[i] != x0[i]) fail("ad_adj_axpy_copy", 1, "distinct objects", "component", i, y[i], x0[i]);
    if (x[i] != x0[i]) fail("ad_adj_axpy_copy", 1, "distinct objects", "source changed at", i, x[i], x0[i]);
  }
  ad_adj_axpy_copy(x.data(), x.data());
  for (int i = 0; i < LENGTH; ++i) {
    if (x[i] != x0[i]) fail("ad_adj_axpy_copy", 1, "D(y) is D(x)", "component", i, x[i], x0[i]);
  }
}

}  // namespace

int main() {
  Numbers numbers;
  checkEveryArity(numbers, std::make_index_sequence<AD_ADJ_MAX_ARITY + 1>());
  checkRoutine<Variadic, 40>(numbers);
  checkRoutine<Variadic, 100>(numbers);
  checkCopy(numbers);
  ad_AD_AdjointInit();
  ad_AD_AdjointFinal();
  ad_AD_GradInitMPI();
  ad_AD_GradFinalMPI();
  if (failures) std::printf("%d mismatches\n", failures);
  return failures ? 1 : 0;
}
