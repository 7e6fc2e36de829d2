// The seams of adjoint-c --check that decide what it calls and what it
// calls wrong: the parameters read from F_d's header (whatever the
// derivative objects are named), the arrays' length from the integer
// arguments, and the tolerance with the reference's own error.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "check/check_points.h"
#include "check/comparison.h"
#include "check/derivative_signature.h"

namespace {

using adjoint_c::ParamRole;

// Tests three functions of the checker with tables of literal cases: readDerivativeSignature,
// arrayLength and agrees. The signature and tolerance tables each feed a parameterised fixture,
// whose single test body reads its case through GetParam, while the array lengths are checked
// directly. A case's name is used both for printing it and as the suffix of its test name.
struct SignatureCase {
  const char* name;
  const char* header;
  bool returnsDouble;
  const char* derivative;
  // The parameters of f itself in header order. Derivative objects and d_return are left out, and
  // so is a parameter that the problem text complains about.
  std::vector<std::pair<std::string, ParamRole>> params;
  // Empty when the signature can be checked; otherwise the exact complaint.
  const char* problem;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as the
// type. Without it a failing case would be printed as raw bytes.
void PrintTo(const SignatureCase& c, std::ostream* out) { *out << c.name; }

class Signature : public ::testing::TestWithParam<SignatureCase> {};

TEST_P(Signature, ReadsFsParametersFromTheHeader) {
  cfront::Function function;
  // Only the fields set here are filled in; returnsDouble is given separately and not taken from
  // the header text.
  function.name = "f";
  function.header = GetParam().header;
  function.returnsDouble = GetParam().returnsDouble;
  const adjoint_c::DerivativeSignature sig = adjoint_c::readDerivativeSignature(function);
  EXPECT_EQ(sig.derivative, GetParam().derivative);
  // Reduced to name and role, so that the vectors can be compared with == and printed on failure.
  std::vector<std::pair<std::string, ParamRole>> params;
  for (const adjoint_c::CheckedParam& p : sig.params) params.emplace_back(p.name, p.role);
  EXPECT_EQ(params, GetParam().params);
  EXPECT_EQ(sig.problem, GetParam().problem);
}

// The names must be unique and made of letters and digits, because GoogleTest builds test names
// from them. In the passive cases the other parameters are still expected, so reading goes on past
// the one that is refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, Signature,
    ::testing::Values(
        SignatureCase{"ArrayAndSize", "double f_d(const double *x, const double *d_x, int n, double *d_return)", true,
                      "f_d", {{"x", ParamRole::ConstArray}, {"n", ParamRole::Integer}}, ""},
        SignatureCase{"WrittenArrayAndTwoSizes",
                      "void f_d(const double *A, const double *d_A, double *y, double *d_y, int m, long n)", false,
                      "f_d", {{"A", ParamRole::ConstArray}, {"y", ParamRole::Array}, {"m", ParamRole::Integer},
                              {"n", ParamRole::Integer}}, ""},
        // A written scalar's seed is ad_seed_x; a suffix names F_d.
        SignatureCase{"SeedsOfAnyName",
                      "double f_g3(double x, const double *ad_seed_x, const double y, const double *d_y, "
                      "double *d_return)", true, "f_g3", {{"x", ParamRole::Scalar}, {"y", ParamRole::Scalar}}, ""},
        SignatureCase{"OnlyAResult", "double f_d(double *d_return)", true, "f_d", {}, ""},
        // A double parameter without its derivative object is passive.
        SignatureCase{"APassiveArray",
                      "void f_d(const double *A, const double *x, const double *d_x, double *y, double *d_y)", false,
                      "f_d", {{"x", ParamRole::ConstArray}, {"y", ParamRole::Array}},
                      "its parameter 'const double *A' is passive (--independent, --dependent), which the check "
                      "does not take yet"},
        SignatureCase{"APassiveScalarBeforeAnActiveOne", "double f_d(double h, double x, const double *d_x, double *d_return)",
                      true, "f_d", {{"x", ParamRole::Scalar}},
                      "its parameter 'double h' is passive (--independent, --dependent), which the check does not "
                      "take yet"},
        SignatureCase{"APassivePointer", "void f_d(const int *index, double *a, double *d_a)", false, "f_d",
                      {{"a", ParamRole::Array}},
                      "its parameter 'const int *index' is neither a double, an array of doubles nor a whole number"}),
    [](const ::testing::TestParamInfo<SignatureCase>& info) { return std::string(info.param.name); });

// Each integer below one counts as one: {0, 5} gives 1 * 5 = 5 and {-2} gives 1. A usable product
// is therefore at least 1, which leaves 0 free to mean too long. The limit itself is still
// allowed, and one more is not.
TEST(ArrayLength, IsTheProductOfTheIntegersEachAtLeastOne) {
  EXPECT_EQ(adjoint_c::arrayLength({}), adjoint_c::NO_INTEGER_LENGTH);
  EXPECT_EQ(adjoint_c::arrayLength({3}), 3);
  EXPECT_EQ(adjoint_c::arrayLength({2, 3}), 6);
  EXPECT_EQ(adjoint_c::arrayLength({0, 5}), 5);
  EXPECT_EQ(adjoint_c::arrayLength({-2}), 1);
  EXPECT_EQ(adjoint_c::arrayLength({adjoint_c::MAX_LENGTH}), adjoint_c::MAX_LENGTH);
  EXPECT_EQ(adjoint_c::arrayLength({adjoint_c::MAX_LENGTH + 1}), 0) << "too long";
  EXPECT_EQ(adjoint_c::arrayLength({1000, 1000}), 0) << "too long";
}

struct ToleranceCase {
  const char* name;
  // The second number is the reference's error; the outer two are the values compared.
  adjoint_c::Component component;
  bool agrees;
};

void PrintTo(const ToleranceCase& c, std::ostream* out) { *out << c.name; }

class Tolerance : public ::testing::TestWithParam<ToleranceCase> {};

// The same body serves agreeing and disagreeing cases, so a tolerance that is too wide fails as
// surely as one that is too narrow.
TEST_P(Tolerance, WeighsTheDifferenceAgainstTheReferencesError) {
  EXPECT_EQ(adjoint_c::agrees(GetParam().component), GetParam().agrees);
}

// The two cases with error 1e-3 bracket the limit: a difference of 0.004, four errors, must pass,
// and one of 0.01, ten errors, must not. Near zero the error also decides: 1e-13 is within 1e-12,
// but 1e-9 is a thousand times beyond it. NAN must count as a disagreement, although comparisons
// with it are false.
INSTANTIATE_TEST_SUITE_P(
    Cases, Tolerance,
    ::testing::Values(ToleranceCase{"Rounding", {2.0, 1e-12, 2.0 + 4e-15}, true},
                      ToleranceCase{"ARelativeMillionth", {2.0, 1e-12, 2.0 * (1 + 1e-6)}, false},
                      ToleranceCase{"AWrongTerm", {209.98, 1e-9, 236.22}, false},
                      ToleranceCase{"ZeroAgainstNoise", {1e-13, 1e-12, 0.0}, true},
                      ToleranceCase{"ZeroAgainstAnError", {0.0, 1e-12, 1e-9}, false},
                      // Ill-conditioned differences: the error widens the tolerance.
                      ToleranceCase{"WithinALargeError", {0.5403, 1e-3, 0.5443}, true},
                      ToleranceCase{"BeyondALargeError", {0.5403, 1e-3, 0.5503}, false},
                      ToleranceCase{"NotANumber", {1.0, 1e-12, NAN}, false}),
    [](const ::testing::TestParamInfo<ToleranceCase>& info) { return std::string(info.param.name); });

}  // namespace
