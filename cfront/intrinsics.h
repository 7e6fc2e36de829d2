// The <math.h> functions the front end differentiates, and their partial
// derivatives written as C expressions. A call of one with an active
// argument is taken out of its expression: C code computes the value into
// a temporary and the partials into others, and an intrinsic statement
// lets the generator combine the partials with the arguments' derivatives.
#pragma once

#include <string>

namespace cfront {

struct Intrinsic {
  const char* name;
  int arguments;  // 1 or 2
};

// The intrinsic of that name, or nullptr.
const Intrinsic* findIntrinsic(const std::string& name);

// The partial with respect to argument which (0 or 1) as a C expression of
// the arguments' texts u and w (w is "" for one argument) and the text v of
// the computed value. The texts are C primary or postfix expressions
// ("x", "a[i]", "ad_t3", "(n + 1)"), so they need no more parentheses.
std::string partialText(const Intrinsic& f, int which, const std::string& u, const std::string& w,
                        const std::string& v);

}  // namespace cfront
