// --check's verdict on each derivative component: F_d's derivative of one
// output by one input at one point, against the reference of the check's
// program (harness_source.h).
//
// A component agrees when
//     |actual - expected| <= RELATIVE_TOLERANCE * max(|expected|, |actual|, SCALE_FLOOR)
//                            + ERROR_FACTOR * error
// where error is the reference's own estimated error (Ridders' estimate
// plus the rounding of the differences). F_d is exact up to rounding, and
// the extrapolated differences of a well-conditioned function reach about
// 1e-10 relative, so a wrong term (off by the size of a term) is caught by
// the first part. Where the differences are ill-conditioned (F large beside
// its change, a kink within a step) the error is large and the second part
// widens the tolerance by as much, so that no false alarm comes of it; the
// summary counts the components where that part is above LOOSE_FRACTION of
// the scale ("checked loosely"), since there a fault smaller than the
// error would pass. The printed relative difference is
// |actual - expected| / max(|expected|, |actual|, SCALE_FLOOR).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "check/derivative_signature.h"

namespace adjoint_c {

constexpr double RELATIVE_TOLERANCE = 1e-7;
constexpr double SCALE_FLOOR = 1e-5;
constexpr double ERROR_FACTOR = 4.0;
constexpr double LOOSE_FRACTION = 1e-4;

struct Component {
  double expected = 0, error = 0, actual = 0;
};

bool agrees(const Component& c);

// The tolerance as the check prints it, without a newline.
std::string toleranceLine();

// The verdicts of one function's components, and its report.
class FunctionComparison {
 public:
  // inputs and outputs: their numbers at the first point.
  FunctionComparison(const DerivativeSignature& sig, std::size_t inputs, std::size_t outputs, std::size_t points)
      : sig_(sig), inputs_(inputs), outputs_(outputs), points_(points) {}

  // The component of output by input at point (from 1), whose arrays have
  // length elements.
  void add(std::size_t point, long length, std::size_t input, std::size_t output, const Component& c);

  bool agree() const { return differing_ == 0; }

  // "rosenbrock: 3 inputs x 1 output at 5 points: agree (worst 2.1e-12 relative)"
  // and, before it, a line per differing component (the first MAX_LINES).
  std::string report() const;

  static constexpr std::size_t MAX_LINES = 20;

 private:
  std::string inputName(std::size_t input, long length) const;
  std::string outputName(std::size_t output, long length) const;

  const DerivativeSignature& sig_;
  std::size_t inputs_, outputs_;
  std::size_t points_;
  std::size_t differing_ = 0, loose_ = 0;
  double worst_ = 0;  // the largest relative difference
  std::string lines_;  // the differing components' lines
};

}  // namespace adjoint_c
