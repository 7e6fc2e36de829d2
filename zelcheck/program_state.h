// The state that a numeric check runs statements and generated blocks on.
//
// Both the reference (forward evaluation with dual numbers) and the
// evaluator of generated blocks work on a ProgramState: the values of the
// program's variables and the derivative vectors of its active variables,
// each of length gradientSize. A state either holds a fixed set of
// variables (meeting any other is an error), or draws every variable it
// meets for the first time from its seed and the variable's name, so that
// two states with the same seed agree on every variable neither has written.
// They share the reading of constant texts and the passive functions, so
// that a difference between the two results can only come from the
// generated code.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

namespace zelcheck {

// The generated code did something the evaluator cannot run or must refuse.
class EvaluationError : public std::runtime_error {
 public:
  explicit EvaluationError(const std::string& what) : std::runtime_error(what) {}
};

// A division by an exact zero; the reference skips the point.
class DivisionByZero : public EvaluationError {
 public:
  explicit DivisionByZero(const std::string& what) : EvaluationError(what) {}
};

// Relative tolerance of every comparison, and the absolute floor below which
// a difference always counts as rounding: both sides round differently
// (forward mode against statement-level reverse mode), but a wrong
// derivative is off by far more than this. The tolerance is relative to
// the scale of a number: the sum of the absolute values of the terms that
// make it (see closeEnough), which is the number's own size unless terms
// cancel.
constexpr double RELATIVE_TOLERANCE = 1e-10;
constexpr double ABSOLUTE_FLOOR = 1e-12;

// A result is kept with its scale only when the scale exceeds its size by
// more than this factor (terms cancelled); otherwise its size is its scale.
constexpr double KEPT_SCALE_FACTOR = 2.0;

struct ProgramState {
  int gradientSize = 0;
  std::unordered_map<std::string, double> values;                    // every variable
  std::unordered_map<std::string, std::vector<double>> derivatives;  // active ones only
  // When set, a variable or derivative object met for the first time is
  // drawn from seed and its name; otherwise meeting one is an error.
  bool drawUnknown = false;
  uint64_t seed = 0;

  // The scales of the results that came from cancelling terms (see
  // RELATIVE_TOLERANCE), by variable; any other number's scale is its size.
  std::unordered_map<std::string, double> valueScales;
  std::unordered_map<std::string, std::vector<double>> derivativeScales;

  double& value(const std::string& name);
  std::vector<double>& derivative(const std::string& name);

  // The scale of a variable's value and of component i of its derivative.
  double valueScale(const std::string& name);
  double derivativeScale(const std::string& name, size_t i);
  // Records a new value or derivative object with its scales, keeping the
  // scales only where terms cancelled.
  void setValueScale(const std::string& name, double scale);
  void setDerivativeScales(const std::string& name, const std::vector<double>& scales);

  // Empties the state and gives it a new seed for drawing.
  void reset(uint64_t newSeed);
  // The same as reset for every later reading, but keeps the variables it
  // holds, each drawn again at once from the new seed, so that a state used
  // point after point for one statement takes no memory again.
  void redraw(uint64_t newSeed);
};

// The value and derivative that a drawing state gives a variable it meets
// first: a value of magnitude 0.5 to 2 with either sign, and derivative
// components from -1 to 1.
double drawnValue(uint64_t seed, const std::string& name);
void drawDerivative(uint64_t seed, const std::string& name, std::vector<double>& out);

// A well-mixed 64-bit hash step (splitmix64), for seeds made of several parts.
uint64_t mixSeed(uint64_t a, uint64_t b);

// The name the generated loop bound carries for the gradient size.
constexpr const char* GRADIENT_SIZE_NAME = "ad_GRAD_MAX";

// A constant's text read as C reads a literal: the whole text must be a
// number, optionally followed by one float or long suffix letter ("3.0f").
// The gradient-size name reads as gradientSize.
double constantValue(const std::string& text, int gradientSize);

// The name under which a state holds the element of a passive array at the
// given index values: each distinct element is an input value of its own.
std::string elementName(const std::string& array, const std::vector<double>& indices);

// Every function a statement calls is passive and unknown: its value is an
// opaque smooth function of its name and its arguments' values,
// 1 + 0.5 sin(phase + sum_j w_j u_j) with the phase and the weights drawn
// from the name, so the same call gives the same value wherever it stands.
double passiveCall(const std::string& name, const std::vector<double>& args);

// Whether two numbers agree within the tolerance:
// |expected - actual| <= RELATIVE_TOLERANCE * max(|expected|, |actual|, scale) + ABSOLUTE_FLOOR.
bool closeEnough(double expected, double actual, double scale = 0.0);

// Empty when both states hold the same variables with values and derivative
// components equal within tolerance; otherwise the first difference, by name.
std::string compareStates(const ProgramState& expected, const ProgramState& actual);

// A number or a derivative vector as the reports print them.
std::string formatNumber(double value);
std::string formatVector(const std::vector<double>& v);

// Vectors longer than this are shortened in the reports.
constexpr size_t SHOWN_COMPONENTS = 8;

// An expected and an actual derivative vector, each with all components
// when they are short; longer ones show their first components and the one
// that differs most, with its index: "[a, b, c, d, ..., 17: x, ...] (40
// components)".
std::string formatVectors(const std::vector<double>& expected, const std::vector<double>& actual);

}  // namespace zelcheck
