// Random input statements, with the state they are to be run on.
//
// Each statement comes with its own random start state, so that statements
// are checked independently. Expressions nest + - * / and unary minus over
// active variables (which repeat, and include the assigned one), passive
// variables, passive calls and constants in several spellings ("2.0",
// "2.000000000000000e+00", "2", "2e0", "2.00e+00", "2.0f"), among them the
// values 0, 1 and -1 on which the simplifier's identities turn. The
// generator knows every subexpression's value and draws divisors only far
// from zero and intermediate values only of moderate size, so that rounding
// stays far below the check's tolerance. Besides general assignments it
// makes copies (y = x), assignments without any active value, and
// intrinsics of arity 1 and 2.
#pragma once

#include <cstdint>
#include <random>
#include <string>

#include "program_state.h"

namespace numeric {

using zelcheck::ProgramState;

struct GeneratedStatement {
  std::string text;  // one tree in the text form
  ProgramState start;
};

class StatementGenerator {
 public:
  StatementGenerator(uint32_t seed, int gradientSize);

  GeneratedStatement next();

 private:
  struct Fragment {
    std::string text;
    double value;
  };

  std::string assignment();
  std::string copy();
  std::string passiveAssignment();
  std::string intrinsic(int arity);

  Fragment expression(int depth, bool active);
  Fragment operation(int depth, bool active);
  Fragment divisor(int depth, bool active);
  Fragment leaf(bool active);
  Fragment constant();
  Fragment passiveVariable();
  Fragment passiveCall();
  Fragment activeRead(const std::string& name);

  void randomState();
  const std::string& activeName();
  uint32_t below(uint32_t n) { return rng_() % n; }
  double uniform(double low, double high);

  std::mt19937 rng_;
  ProgramState state_;
};

// Helpers for writing statements by hand in the text form.
std::string valueNode(const std::string& name);
std::string constantNode(const std::string& text);

}  // namespace numeric
