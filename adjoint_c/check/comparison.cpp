// Comparing F_d's derivatives with the reference (see comparison.h).
#include "check/comparison.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace adjoint_c {
namespace {

// Judges components one at a time and gathers the result into a report. Each component added
// either raises the worst difference and perhaps the loose count, or is counted as differing and
// given a line of text. The report is built from those totals, so it is complete only after the
// last component has been added. The same scale serves the verdict, the loose test and the printed
// difference.
double scaleOf(const Component& c) {
  return std::max({std::fabs(c.expected), std::fabs(c.actual), SCALE_FLOOR});
}

double relativeDifference(const Component& c) {
  const double difference = std::fabs(c.actual - c.expected);
  return std::isnan(difference) ? INFINITY : difference / scaleOf(c);
}

std::string number(double value) {
  char text[40];
  std::snprintf(text, sizeof text, "%.15g", value);
  return text;
}

std::string shortNumber(double value) {
  char text[40];
  std::snprintf(text, sizeof text, "%.2g", value);
  return text;
}

std::string counted(std::size_t count, const char* one) {
  return std::to_string(count) + " " + one + (count == 1 ? "" : "s");
}

}  // namespace

bool agrees(const Component& c) {
  // A NaN in any of the three values makes this comparison false, so such a component differs.
  return std::fabs(c.actual - c.expected) <= RELATIVE_TOLERANCE * scaleOf(c) + ERROR_FACTOR * c.error;
}

std::string toleranceLine() {
  return "tolerance: |actual - expected| <= " + shortNumber(RELATIVE_TOLERANCE) + " * max(|expected|, |actual|, " +
         shortNumber(SCALE_FLOOR) + ") + " + number(ERROR_FACTOR) +
         " * the differences' own error estimate";
}

void FunctionComparison::add(std::size_t point, long length, std::size_t input, std::size_t output,
                             const Component& c) {
  // With scale 1 and error 1e-4 the error part is 4e-4, above 1e-4, so the component is loose.
  const bool loose = ERROR_FACTOR * c.error > LOOSE_FRACTION * scaleOf(c);
  if (agrees(c)) {
    worst_ = std::max(worst_, relativeDifference(c));
    loose_ += loose;
    return;
  }
  // The count goes up before the test, so it covers the components that get no line, and report
  // can tell how many were left out: 23 differing give 20 lines and "3 more components differ".
  if (++differing_ > MAX_LINES) return;
  lines_ += sig_.function + ": d " + outputName(output, length) + " / d " + inputName(input, length) + " at point " +
            std::to_string(point) + ": expected " + number(c.expected) + ", actual " + number(c.actual) + "\n";
}

std::string FunctionComparison::report() const {
  std::string report = lines_;
  if (differing_ > MAX_LINES)
    report += sig_.function + ": " + counted(differing_ - MAX_LINES, "more component") + " differ\n";
  report += sig_.function + ": " + counted(inputs_, "input") + " x " + counted(outputs_, "output") + " at " +
            counted(points_, "point") + ": ";
  if (differing_ > 0) return report + counted(differing_, "component") + " differ\n";
  report += "agree (worst " + shortNumber(worst_) + " relative";
  if (loose_ > 0) report += "; " + std::to_string(loose_) + " checked loosely, the differences ill-conditioned";
  return report + ")\n";
}

// Walks the parameters in the order inputCount counts them, taking off each one's size: for
// "double x, double *a" and length 3, input 2 leaves 1 after x and is a[1].
std::string FunctionComparison::inputName(std::size_t input, long length) const {
  for (const CheckedParam& p : sig_.params) {
    if (p.role == ParamRole::Integer) continue;
    const std::size_t size = p.role == ParamRole::Scalar ? 1 : static_cast<std::size_t>(length);
    if (input < size) return p.role == ParamRole::Scalar ? p.name : p.name + "[" + std::to_string(input) + "]";
    input -= size;
  }
  return "input " + std::to_string(input);
}

std::string FunctionComparison::outputName(std::size_t output, long length) const {
  for (const CheckedParam& p : sig_.params) {
    if (p.role != ParamRole::Array) continue;
    if (output < static_cast<std::size_t>(length)) return p.name + "[" + std::to_string(output) + "]";
    output -= static_cast<std::size_t>(length);
  }
  // What lies past the last writable array is the double result, which comes after all array
  // elements.
  return "return";
}

}  // namespace adjoint_c
