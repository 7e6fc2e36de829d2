// The table of <math.h> functions with their partials (intrinsics.h), and
// the partials' templates filled in with the texts of a call.
#include "cfront/intrinsics.h"

#include <cctype>
#include <cstdlib>
#include <string_view>

#include "cfront/c_text.h"

namespace cfront {
namespace {

// Constant, so that an entry refused by its constructor stops the build.
constexpr Intrinsic TABLE[] = {
    {"sin", 1, "cos({x})"},
    {"cos", 1, "-sin({x})"},
    {"tan", 1, "1.0 + {v} * {v}"},
    {"asin", 1, "1.0 / sqrt(1.0 - {x} * {x})"},
    {"acos", 1, "-1.0 / sqrt(1.0 - {x} * {x})"},
    {"atan", 1, "1.0 / (1.0 + {x} * {x})"},
    // atan2(x, y): d/dx = y / (x^2 + y^2), d/dy = -x / (x^2 + y^2).
    {"atan2", 2, "{y} / ({x} * {x} + {y} * {y})", "-{x} / ({x} * {x} + {y} * {y})"},
    {"sinh", 1, "cosh({x})"},
    {"cosh", 1, "sinh({x})"},
    {"tanh", 1, "1.0 - {v} * {v}"},
    {"exp", 1, "{v}"},
    {"log", 1, "1.0 / {x}"},
    // 1 / ln 10, 1 / ln 2 and ln 2 below, so that the partials need no M_
    // constants.
    {"log10", 1, "0.43429448190325182765 / {x}"},
    {"sqrt", 1, "0.5 / {v}"},
    // pow(x, y): d/dx = y x^(y-1); d/dy = v ln x, taken as 0 where x <= 0.
    {"pow", 2, "{y} * pow({x}, {y} - 1.0)", "({x} > 0.0 ? {v} * log({x}) : 0.0)"},
    // At the kink the derivative is taken as 0.
    {"fabs", 1, "({x} > 0.0 ? 1.0 : ({x} < 0.0 ? -1.0 : 0.0))"},
    {"hypot", 2, "({v} != 0.0 ? {x} / {v} : 0.0)", "({v} != 0.0 ? {y} / {v} : 0.0)"},
    {"exp2", 1, "0.69314718055994530942 * {v}"},
    {"log2", 1, "1.44269504088896340736 / {x}"},
    {"cbrt", 1, "1.0 / (3.0 * {v} * {v})"},
    {"expm1", 1, "{v} + 1.0"},
    {"log1p", 1, "1.0 / (1.0 + {x})"},
    {"asinh", 1, "1.0 / sqrt({x} * {x} + 1.0)"},
    {"acosh", 1, "1.0 / sqrt({x} * {x} - 1.0)"},
    {"atanh", 1, "1.0 / (1.0 - {x} * {x})"},
    // fmod(x, y) = x - trunc(x / y) y, away from its jumps.
    {"fmod", 2, "1.0", "-trunc({x} / {y})"},
    // The partial goes to the argument that is picked (the first on a tie).
    {"fmin", 2, "({x} <= {y} ? 1.0 : 0.0)", "({x} <= {y} ? 0.0 : 1.0)"},
    {"fmax", 2, "({x} >= {y} ? 1.0 : 0.0)", "({x} >= {y} ? 0.0 : 1.0)"},
    // 2 / sqrt(pi) below.
    {"erf", 1, "1.12837916709551257390 * exp(-{x} * {x})"},
    {"erfc", 1, "-1.12837916709551257390 * exp(-{x} * {x})"},
    // The digamma function of the run-time header: lgamma' = psi and
    // tgamma' = tgamma psi.
    {"lgamma", 1, "ad_adj_digamma({x})"},
    {"tgamma", 1, "{v} * ad_adj_digamma({x})"},
    {"fma", 3, "{y}", "{x}", "1.0"},
    // ldexp(x, n) = x 2^n; n is an int, which is never active.
    {"ldexp", 2, "ldexp(1.0, {y})", "0.0"},
    // copysign(x, y) = +-x: 1 where the signs agree, else -1; in y it is
    // constant away from 0.
    {"copysign", 2, "(!signbit({x}) == !signbit({y}) ? 1.0 : -1.0)", "0.0"},
    // Constant between their jumps, so 0 almost everywhere; at a jump the
    // derivative is taken as 0 as well.
    {"floor", 1, "0.0"},
    {"ceil", 1, "0.0"},
    {"round", 1, "0.0"},
    {"trunc", 1, "0.0"},
};

}  // namespace

IntrinsicTable intrinsics() { return {TABLE, sizeof TABLE / sizeof TABLE[0]}; }

namespace {

const Intrinsic* entryNamed(const std::string& name) {
  for (const Intrinsic& f : TABLE)
    if (name == f.name) return &f;
  return nullptr;
}

}  // namespace

const Intrinsic* findIntrinsic(const std::string& name) {
  if (const Intrinsic* f = entryNamed(name)) return f;
  // erf is a name of its own; erff is its float variant.
  const char last = name.empty() ? '\0' : name.back();
  if (last != 'f' && last != 'l') return nullptr;
  return entryNamed(name.substr(0, name.size() - 1));
}

namespace {

constexpr std::string_view POSITIVE_TEST = "({x} > 0.0 ? ";

// Of a template "({x} > 0.0 ? A : B)", A; "" when it is of another form.
std::string_view positiveBranch(std::string_view t) {
  if (t.compare(0, POSITIVE_TEST.size(), POSITIVE_TEST) != 0) return "";
  int depth = 0;
  for (std::size_t i = POSITIVE_TEST.size(); i + 3 <= t.size(); ++i) {
    if (t[i] == '(') ++depth;
    if (t[i] == ')') --depth;
    if (depth == 0 && t.compare(i, 3, " : ") == 0) return t.substr(POSITIVE_TEST.size(), i - POSITIVE_TEST.size());
  }
  return "";
}

// "2.0", "1e-3", "2": a number the compiler knows to be above 0.
bool isPositiveLiteral(const std::string& text) {
  bool digits = !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
  return (digits || (isDoubleLiteral(text) && text[0] != '-')) && std::strtod(text.c_str(), nullptr) > 0.0;
}

}  // namespace

std::string partialText(const Intrinsic& f, int which, const std::vector<std::string>& arguments,
                        const std::string& v, Precision precision) {
  std::string_view partial = f.partials[which];
  // ({x} > 0.0 ? A : B) with a positive literal for x --> A: the compiler
  // would warn that B is never taken (pow(2.0, y)).
  std::string_view taken = positiveBranch(partial);
  if (!taken.empty() && isPositiveLiteral(arguments[0])) partial = taken;
  const char* suffix = precision == Precision::Float ? "f" : precision == Precision::LongDouble ? "l" : "";
  std::string text;
  // The texts put in are not read again: a brace in an argument's text (a
  // compound literal) stays as it is.
  for (auto c = partial.begin(); c != partial.end(); ++c) {
    if (*c != '{') {
      text += *c;
      // cos( --> cosf(: a call of a <math.h> function; signbit is a macro of
      // every type, the run-time header's digamma a double one.
      if (*c == '(' && *suffix && !text.empty()) {
        std::size_t begin = text.size() - 1;
        while (begin > 0 && (std::isalnum(static_cast<unsigned char>(text[begin - 1])) || text[begin - 1] == '_'))
          --begin;
        const std::string callee = text.substr(begin, text.size() - 1 - begin);
        if (!callee.empty() && callee != "signbit" && callee.compare(0, 3, "ad_") != 0)
          text.insert(text.size() - 1, suffix);
      }
      continue;
    }
    text += c[1] == 'v' ? v : arguments[static_cast<std::size_t>(c[1] - 'x')];
    c += 2;
  }
  return text;
}

}  // namespace cfront
