// The table of <math.h> functions and their partials (intrinsics.h).
#include "cfront/intrinsics.h"

#include <cstring>

namespace cfront {
namespace {

const Intrinsic TABLE[] = {
    {"sin", 1},  {"cos", 1},   {"tan", 1},   {"asin", 1},  {"acos", 1},  {"atan", 1},  {"atan2", 2},
    {"sinh", 1}, {"cosh", 1},  {"tanh", 1},  {"exp", 1},   {"log", 1},   {"log10", 1}, {"sqrt", 1},
    {"pow", 2},  {"fabs", 1},  {"hypot", 2}, {"exp2", 1},  {"log2", 1},  {"cbrt", 1},  {"expm1", 1},
    {"log1p", 1}, {"asinh", 1}, {"acosh", 1}, {"atanh", 1}, {"fmod", 2},  {"fmin", 2},  {"fmax", 2},
};

}  // namespace

const Intrinsic* findIntrinsic(const std::string& name) {
  for (const Intrinsic& f : TABLE)
    if (name == f.name) return &f;
  return nullptr;
}

std::string partialText(const Intrinsic& f, int which, const std::string& u, const std::string& w,
                        const std::string& v) {
  const std::string n = f.name;
  if (n == "sin") return "cos(" + u + ")";
  if (n == "cos") return "-sin(" + u + ")";
  if (n == "tan") return "1.0 + " + v + " * " + v;
  if (n == "asin") return "1.0 / sqrt(1.0 - " + u + " * " + u + ")";
  if (n == "acos") return "-1.0 / sqrt(1.0 - " + u + " * " + u + ")";
  if (n == "atan") return "1.0 / (1.0 + " + u + " * " + u + ")";
  if (n == "sinh") return "cosh(" + u + ")";
  if (n == "cosh") return "sinh(" + u + ")";
  if (n == "tanh") return "1.0 - " + v + " * " + v;
  if (n == "exp") return v;
  if (n == "log") return "1.0 / " + u;
  // 1 / ln 10 and 1 / ln 2, so that the partials need no M_ constants.
  if (n == "log10") return "0.43429448190325182765 / " + u;
  if (n == "log2") return "1.44269504088896340736 / " + u;
  if (n == "exp2") return "0.69314718055994530942 * " + v;
  if (n == "expm1") return v + " + 1.0";
  if (n == "log1p") return "1.0 / (1.0 + " + u + ")";
  if (n == "sqrt") return "0.5 / " + v;
  if (n == "cbrt") return "1.0 / (3.0 * " + v + " * " + v + ")";
  if (n == "asinh") return "1.0 / sqrt(" + u + " * " + u + " + 1.0)";
  if (n == "acosh") return "1.0 / sqrt(" + u + " * " + u + " - 1.0)";
  if (n == "atanh") return "1.0 / (1.0 - " + u + " * " + u + ")";
  // At a kink the derivative is taken as 0.
  if (n == "fabs") return "(" + u + " > 0.0 ? 1.0 : (" + u + " < 0.0 ? -1.0 : 0.0))";
  if (n == "atan2") {
    // atan2(u, w): d/du = w / (u^2 + w^2), d/dw = -u / (u^2 + w^2).
    std::string denominator = "(" + u + " * " + u + " + " + w + " * " + w + ")";
    return which == 0 ? w + " / " + denominator : "-" + u + " / " + denominator;
  }
  if (n == "hypot") {
    const std::string& x = which == 0 ? u : w;
    return "(" + v + " != 0.0 ? " + x + " / " + v + " : 0.0)";
  }
  if (n == "fmod") {
    // fmod(u, w) = u - trunc(u / w) w, away from its jumps.
    return which == 0 ? std::string("1.0") : "-trunc(" + u + " / " + w + ")";
  }
  if (n == "fmin" || n == "fmax") {
    // The partial goes to the argument that is picked (the first on a tie).
    std::string first = "(" + u + (n == "fmin" ? " <= " : " >= ") + w;
    return which == 0 ? first + " ? 1.0 : 0.0)" : first + " ? 0.0 : 1.0)";
  }
  if (n == "pow") {
    // pow(u, w): d/du = w u^(w-1); d/dw = v ln u, taken as 0 where u <= 0.
    if (which == 0) return w + " * pow(" + u + ", " + w + " - 1.0)";
    return "(" + u + " > 0.0 ? " + v + " * log(" + u + ") : 0.0)";
  }
  return "0.0";
}

}  // namespace cfront
