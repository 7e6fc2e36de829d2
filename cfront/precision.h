// The floating-point types the chain differentiates, double, float and
// long double, and what C makes of them: their names, and the type of an
// operation on two of them (the wider one). A value's derivative object
// has the value's own type; a statement's block computes in the widest
// type of its statement, as C does. It depends on nothing, so that the
// front end's tree, the plan and zel2c share it.
#pragma once

namespace cfront {

enum class Precision : unsigned char { Double, Float, LongDouble };

inline const char* cTypeName(Precision p) {
  return p == Precision::Float ? "float" : p == Precision::LongDouble ? "long double" : "double";
}

// float < double < long double, as C's usual arithmetic conversions rank them.
inline Precision wider(Precision a, Precision b) {
  auto rank = [](Precision p) { return p == Precision::Float ? 0 : p == Precision::Double ? 1 : 2; };
  return rank(a) >= rank(b) ? a : b;
}

}  // namespace cfront
