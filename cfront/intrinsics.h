// The <math.h> functions the front end differentiates, and their partial
// derivatives written as C expressions. A call of one with an active
// argument is taken out of its expression: C code computes the value into
// a temporary and the partials into others, and an intrinsic statement
// lets the generator combine the partials with the arguments' derivatives.
//
// Each function is one entry of one table: its name, its arity and a
// partial for each argument, together. An entry without a partial for every
// argument is refused where it is made, so that the table does not build
// with one and no function is differentiated as if its derivative were 0.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

#include "cfront/precision.h"

namespace cfront {

// A partial is a C text template: {x} stands for the first argument's text,
// {y} for the second's, {z} for the third's and {v} for the computed value;
// every other character is copied as it is.
struct Intrinsic {
  // Throws std::logic_error for an entry that is not complete (see
  // isComplete); in the constant table that throw stops the build.
  constexpr Intrinsic(const char* name, int arguments, const char* dx, const char* dy = nullptr,
                      const char* dz = nullptr)
      : name(name), arguments(arguments), partials{dx, dy, dz} {
    if (!isComplete()) throw std::logic_error(std::string("the math function '") + name + "' is not complete");
  }

  // A name, 1 to MAX_ARGUMENTS arguments, a partial for each argument and
  // none beyond, each naming only the placeholders of its arguments and {v}.
  constexpr bool isComplete() const {
    if (!name || !*name || arguments < 1 || arguments > MAX_ARGUMENTS) return false;
    for (int i = 0; i < MAX_ARGUMENTS; ++i)
      if ((partials[i] != nullptr) != (i < arguments) || (partials[i] && !namesOnlyArguments(partials[i])))
        return false;
    return true;
  }

  static constexpr int MAX_ARGUMENTS = 3;
  const char* name;
  int arguments;
  const char* partials[MAX_ARGUMENTS];  // with respect to each argument in order

 private:
  // Whether every brace of the template opens one of the placeholders an
  // entry of this arity has.
  constexpr bool namesOnlyArguments(const char* text) const {
    for (; *text; ++text) {
      if (*text == '}') return false;
      if (*text != '{') continue;
      bool known = text[1] == 'v' || (text[1] >= 'x' && text[1] <= 'z' && text[1] - 'x' < arguments);
      if (!known || text[2] != '}') return false;
      text += 2;
    }
    return true;
  }
};

// The table's entries, in its order, for a range-for.
struct IntrinsicTable {
  const Intrinsic* first;
  std::size_t count;
  const Intrinsic* begin() const { return first; }
  const Intrinsic* end() const { return first + count; }
};
IntrinsicTable intrinsics();

// The intrinsic of that name, or of the double function whose float or
// long double variant it is (sinf and sinl are sin's entry), or nullptr.
const Intrinsic* findIntrinsic(const std::string& name);

// The partial with respect to argument which (from 0) as a C expression of
// the arguments' texts (one per argument) and the text v of the computed
// value. The texts are C primary or postfix expressions ("x", "a[i]",
// "ad_t3", "(n + 1)"), so they need no more parentheses. A partial
// "({x} > 0.0 ? A : B)" is A when the first argument is a positive number,
// so that the compiler meets no branch it knows is never taken.
// For a float or long double call (precision) every function the partial
// calls is its variant of that type: cos({x}) becomes cosf or cosl.
std::string partialText(const Intrinsic& f, int which, const std::vector<std::string>& arguments,
                        const std::string& v, Precision precision = Precision::Double);

}  // namespace cfront
