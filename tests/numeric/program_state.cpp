// Constant reading, passive functions and state comparison shared by the
// reference and the block evaluator.
#include "program_state.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace numeric {

namespace {

// Relative tolerance, and the floor below which values count as zero: both
// sides round differently (forward against statement-level reverse mode),
// but a wrong derivative is off by far more than this.
constexpr double RELATIVE_TOLERANCE = 1e-12;
// Matters near zero, where the relative part vanishes: 0 and 5e-14 agree only because of this
// floor.
constexpr double ABSOLUTE_FLOOR = 1e-13;

// Reads rest[1] only once rest[0] is known not to be the terminator. "f" passes, while "fl" does
// not.
bool isSuffix(const char* rest) {
  return rest[0] == '\0' ||
         (rest[1] == '\0' && (rest[0] == 'f' || rest[0] == 'F' || rest[0] == 'l' || rest[0] == 'L'));
}

// Seventeen significant digits tell any two different doubles apart, so a reported mismatch never
// prints as two equal numbers.
std::string describe(const std::vector<double>& v) {
  std::ostringstream out;
  out.precision(17);
  out << "(";
  for (size_t i = 0; i < v.size(); ++i) out << (i ? ", " : "") << v[i];
  out << ")";
  return out.str();
}

}  // namespace

double constantValue(const std::string& text, int gradientSize) {
  if (text == GRADIENT_SIZE_NAME) return gradientSize;
  const char* begin = text.c_str();
  char* end = nullptr;
  double value = std::strtod(begin, &end);
  // The test for end == begin is needed as well: for an empty text or a lone "f" strtod converts
  // nothing, and the rest would pass as a suffix.
  if (end == begin || !isSuffix(end)) throw EvaluationError("constant \"" + text + "\" is not a C number");
  return value;
}

double passiveCall(const std::string& name, const std::vector<double>& args) {
  if (name == "g" && args.size() == 1) return 0.5 * args[0] + 1.0;
  if (name == "h" && args.size() == 2) return args[0] * args[1] - 1.0;
  throw EvaluationError("unknown passive call " + name + " with " + std::to_string(args.size()) + " arguments");
}

// For 2.0 the allowed difference is about 2.1e-12. If either number is NaN the comparison is
// false, so it shows up as a difference.
bool closeEnough(double expected, double actual) {
  double scale = std::max(std::fabs(expected), std::fabs(actual));
  return std::fabs(expected - actual) <= RELATIVE_TOLERANCE * scale + ABSOLUTE_FLOOR;
}

std::string compareStates(const ProgramState& expected, const ProgramState& actual) {
  std::ostringstream out;
  out.precision(17);
  // With equal sizes checked here, finding every expected name in the actual state is enough to
  // prove that both hold the same names.
  if (expected.values.size() != actual.values.size() || expected.derivatives.size() != actual.derivatives.size())
    return "the states hold different sets of variables";
  for (const auto& [name, value] : expected.values) {
    auto found = actual.values.find(name);
    if (found == actual.values.end()) return "variable " + name + " is missing";
    if (!closeEnough(value, found->second)) {
      out << "value of " << name << ": expected " << value << ", got " << found->second;
      return out.str();
    }
  }
  for (const auto& [name, vector] : expected.derivatives) {
    auto found = actual.derivatives.find(name);
    if (found == actual.derivatives.end()) return "derivative of " + name + " is missing";
    bool same = vector.size() == found->second.size();
    // Starting from the length comparison keeps the index inside both vectors, and the loop stops
    // at the first component that differs.
    for (size_t i = 0; same && i < vector.size(); ++i) same = closeEnough(vector[i], found->second[i]);
    if (!same) return "derivative of " + name + ": expected " + describe(vector) + ", got " + describe(found->second);
  }
  return "";
}

}  // namespace numeric
