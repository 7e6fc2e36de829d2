// The table of <math.h> functions (cfront/intrinsics.h): an entry without a
// partial for each of its arguments, or with a partial that names what the
// function does not have, is refused where it is made (in the constant
// table that stops the build, see incomplete_math_entry.cpp); a partial's
// template is filled in with the call's texts; docs/c-subset.md lists
// exactly the table's functions with their arities; and the kernel table,
// whose derivatives the chain's tests check against finite differences,
// calls every one of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "cfront/intrinsics.h"

namespace {

using cfront::Intrinsic;

struct Entry {
  const char* fault;
  const char* name;
  int arguments;
  const char* dx;
  const char* dy;
  const char* dz;
};

TEST(MathTable, AnIncompleteEntryIsRefused) {
  const Entry entries[] = {
      {"no second partial", "atan2", 2, "{y} / ({x} * {x} + {y} * {y})", nullptr, nullptr},
      {"no partial at all", "sin", 1, nullptr, nullptr, nullptr},
      {"a partial beyond the arguments", "sin", 1, "cos({x})", "1.0", nullptr},
      {"a second argument it does not have", "sin", 1, "cos({y})", nullptr, nullptr},
      {"a third argument it does not have", "atan2", 2, "{z}", "{x}", nullptr},
      {"an unknown placeholder", "sin", 1, "cos({w})", nullptr, nullptr},
      {"a placeholder not closed", "sin", 1, "cos({x)", nullptr, nullptr},
      {"a brace that opens nothing", "sin", 1, "cos(x})", nullptr, nullptr},
      {"no name", "", 1, "1.0", nullptr, nullptr},
      {"no third partial", "fma", 3, "{y}", "{x}", nullptr},
      {"four arguments", "fma", 4, "{y}", "{x}", "1.0"},
  };
  for (const Entry& e : entries)
    EXPECT_THROW(Intrinsic(e.name, e.arguments, e.dx, e.dy, e.dz), std::logic_error) << e.fault;
  EXPECT_NO_THROW(Intrinsic("atan2", 2, "{y} / ({x} * {x} + {y} * {y})", "-{x} / ({x} * {x} + {y} * {y})"));
  EXPECT_NO_THROW(Intrinsic("fma", 3, "{y}", "{x}", "1.0"));
}

TEST(MathTable, APartialIsItsTemplateWithTheCallsTexts) {
  struct Case {
    const char* function;
    int which;
    const char* u;
    const char* w;
    const char* partial;
  };
  const Case cases[] = {
      {"sin", 0, "a[i]", "", "cos(a[i])"},
      {"exp", 0, "x", "", "ad_c0"},
      {"tan", 0, "x", "", "1.0 + ad_c0 * ad_c0"},
      {"atan2", 1, "a[i]", "(n + 1)", "-a[i] / (a[i] * a[i] + (n + 1) * (n + 1))"},
      {"hypot", 1, "x", "y", "(ad_c0 != 0.0 ? y / ad_c0 : 0.0)"},
      {"pow", 1, "x", "y", "(x > 0.0 ? ad_c0 * log(x) : 0.0)"},
      // A positive literal base decides the test (no branch the compiler
      // would call unreachable); any other base keeps it.
      {"pow", 1, "2.0", "y", "ad_c0 * log(2.0)"},
      {"pow", 1, "0.0", "y", "(0.0 > 0.0 ? ad_c0 * log(0.0) : 0.0)"},
      {"pow", 1, "-2.0", "y", "(-2.0 > 0.0 ? ad_c0 * log(-2.0) : 0.0)"},
      {"pow", 1, "2", "y", "ad_c0 * log(2)"},
      {"pow", 1, "0", "y", "(0 > 0.0 ? ad_c0 * log(0) : 0.0)"},
      {"fabs", 0, "0.5", "", "1.0"},
      {"fmod", 0, "x", "y", "1.0"},
      // At equal arguments the whole derivative goes to the first one.
      {"fmin", 0, "x", "y", "(x <= y ? 1.0 : 0.0)"},
      {"fmin", 1, "x", "y", "(x <= y ? 0.0 : 1.0)"},
      {"fmax", 0, "x", "y", "(x >= y ? 1.0 : 0.0)"},
      {"fmax", 1, "x", "y", "(x >= y ? 0.0 : 1.0)"},
      {"fma", 1, "a[i]", "(n + 1)", "a[i]"},
      {"copysign", 0, "x", "y", "(!signbit(x) == !signbit(y) ? 1.0 : -1.0)"},
      {"tgamma", 0, "x", "", "ad_c0 * ad_adj_digamma(x)"},
      // The texts put in are not read again, braces and all.
      {"sin", 0, "(double){y}", "", "cos((double){y})"},
  };
  for (const Case& c : cases) {
    const Intrinsic* f = cfront::findIntrinsic(c.function);
    ASSERT_NE(f, nullptr) << c.function;
    std::vector<std::string> texts{c.u, c.w, "z"};
    texts.resize(static_cast<std::size_t>(f->arguments));
    EXPECT_EQ(cfront::partialText(*f, c.which, texts, "ad_c0"), c.partial) << c.function << ' ' << c.which;
  }
}

// sinf and sinl are sin's entry; their partials call the variants of their
// own type, but for the macro signbit and the run-time header's digamma.
TEST(MathTable, FloatAndLongDoubleVariantsShareTheirEntry) {
  EXPECT_EQ(cfront::findIntrinsic("sinf"), cfront::findIntrinsic("sin"));
  EXPECT_EQ(cfront::findIntrinsic("sinl"), cfront::findIntrinsic("sin"));
  EXPECT_EQ(cfront::findIntrinsic("erff"), cfront::findIntrinsic("erf"));
  ASSERT_NE(cfront::findIntrinsic("erf"), nullptr);
  EXPECT_STREQ(cfront::findIntrinsic("erf")->name, "erf");
  EXPECT_EQ(cfront::findIntrinsic("sinff"), nullptr);
  EXPECT_EQ(cfront::findIntrinsic("sinx"), nullptr);
  EXPECT_EQ(cfront::findIntrinsic("f"), nullptr);
  struct Case {
    const char* function;
    int which;
    cfront::Precision precision;
    const char* partial;
  };
  const Case cases[] = {
      {"sinf", 0, cfront::Precision::Float, "cosf(x)"},
      {"powl", 0, cfront::Precision::LongDouble, "y * powl(x, y - 1.0)"},
      {"powl", 1, cfront::Precision::LongDouble, "(x > 0.0 ? ad_c0 * logl(x) : 0.0)"},
      {"erff", 0, cfront::Precision::Float, "1.12837916709551257390 * expf(-x * x)"},
      {"copysignf", 0, cfront::Precision::Float, "(!signbit(x) == !signbit(y) ? 1.0 : -1.0)"},
      {"tgammal", 0, cfront::Precision::LongDouble, "ad_c0 * ad_adj_digamma(x)"},
      {"fmodf", 1, cfront::Precision::Float, "-truncf(x / y)"},
      {"asin", 0, cfront::Precision::Double, "1.0 / sqrt(1.0 - x * x)"},
  };
  for (const Case& c : cases) {
    const Intrinsic* f = cfront::findIntrinsic(c.function);
    ASSERT_NE(f, nullptr) << c.function;
    std::vector<std::string> texts{"x", "y", "z"};
    texts.resize(static_cast<std::size_t>(f->arguments));
    EXPECT_EQ(cfront::partialText(*f, c.which, texts, "ad_c0", c.precision), c.partial) << c.function;
  }
}

// The functions of the document's <math.h> table, each with its arity as
// its call there shows it.
std::map<std::string, int> documentedFunctions() {
  std::ifstream in(C_SUBSET_DOC);
  std::string line;
  while (std::getline(in, line) && line != "### `<math.h>`") {
  }
  std::map<std::string, int> found;
  const std::regex call("`([a-z0-9]+)\\(([^)]*)\\)`");
  bool inTable = false;
  while (std::getline(in, line) && (!inTable || line.rfind('|', 0) == 0)) {
    if (line.rfind('|', 0) != 0) continue;
    inTable = true;
    std::string callColumn = line.substr(0, line.find(" | "));
    for (std::sregex_iterator m(callColumn.begin(), callColumn.end(), call), end; m != end; ++m) {
      std::string arguments = (*m)[2];
      found[(*m)[1]] = 1 + static_cast<int>(std::count(arguments.begin(), arguments.end(), ','));
    }
  }
  return found;
}

TEST(MathTable, TheDocumentListsTheTable) {
  std::map<std::string, int> table;
  for (const Intrinsic& f : cfront::intrinsics()) table[f.name] = f.arguments;
  std::map<std::string, int> documented = documentedFunctions();
  ASSERT_FALSE(documented.empty()) << "no <math.h> table in " << C_SUBSET_DOC;
  EXPECT_EQ(documented, table);
}

TEST(MathTable, TheKernelsCallEveryFunction) {
  std::ifstream in(CCHAIN_KERNELS);
  std::stringstream kernels;
  kernels << in.rdbuf();
  const std::string text = kernels.str();
  ASSERT_FALSE(text.empty()) << CCHAIN_KERNELS;
  for (const Intrinsic& f : cfront::intrinsics())
    EXPECT_TRUE(std::regex_search(text, std::regex(std::string("\\b") + f.name + "\\(")))
        << f.name << " is called by no kernel of " << CCHAIN_KERNELS;
}

}  // namespace
