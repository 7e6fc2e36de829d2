// The state that a numeric check runs statements and generated blocks on.
//
// Both the reference (forward evaluation with dual numbers) and the
// evaluator of generated blocks work on a ProgramState: the values of the
// program's variables and the derivative vectors of its active variables,
// each of length gradientSize. They share the reading of constant texts and
// the two passive functions the checks use, so that a difference between the
// two results can only come from the generated code.
#pragma once

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace numeric {

// The generated code did something the evaluator cannot run or must refuse.
class EvaluationError : public std::runtime_error {
 public:
  explicit EvaluationError(const std::string& what) : std::runtime_error(what) {}
};

struct ProgramState {
  int gradientSize = 0;
  std::map<std::string, double> values;                    // every variable
  std::map<std::string, std::vector<double>> derivatives;  // active ones only
};

// The name the generated loop bound carries for the gradient size.
constexpr const char* GRADIENT_SIZE_NAME = "ad_GRAD_MAX";

// A constant's text read as C reads a literal: the whole text must be a
// number, optionally followed by one float or long suffix letter ("3.0f").
// The gradient-size name reads as gradientSize.
double constantValue(const std::string& text, int gradientSize);

// The passive functions a statement may call: g(u) = 0.5 u + 1 and
// h(u, v) = u v - 1. Any other name or argument count is an error.
double passiveCall(const std::string& name, const std::vector<double>& args);

// Empty when both states hold the same variables with values and derivative
// components equal within tolerance; otherwise the first difference.
std::string compareStates(const ProgramState& expected, const ProgramState& actual);

// Whether two numbers agree within the relative tolerance of the checks.
bool closeEnough(double expected, double actual);

}  // namespace numeric
