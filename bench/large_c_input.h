// A generated C file with one large function, for timing the C chain.
//
// The function has the shape of machine-written numerical code: a straight
// line of assignments to a few dozen local doubles and to the elements of
// an output array, reading an input array, with the operators, compound
// assignments and some <math.h> calls mixed in (a fixed pseudo-random
// sequence, so every run gets the same file). Each assignment is one
// statement for the generator; a call with a computed argument adds the
// statement of its temporary. Written in one pass: time linear in the size.
#pragma once

#include <cstdint>
#include <ostream>

namespace large_c_input {

constexpr int LOCALS = 32;
constexpr int INPUTS = 64;
constexpr int OUTPUTS = 64;

class Sequence {
 public:
  int next(int bound) {
    state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<int>((state_ >> 33) % static_cast<std::uint64_t>(bound));
  }

 private:
  std::uint64_t state_ = 0x2545f4914f6cdd1dULL;
};

// One assignment; v is the local assigned, the rest is drawn from random.
inline void statement(std::ostream& out, Sequence& random) {
  int a = random.next(LOCALS), b = random.next(LOCALS), c = random.next(LOCALS);
  int k = random.next(INPUTS);
  switch (random.next(8)) {
    case 0: out << "    v" << a << " = v" << b << " * x[" << k << "] + v" << c << ";\n"; break;
    case 1: out << "    v" << a << " += v" << b << " * v" << c << " - 0.5 * x[" << k << "];\n"; break;
    case 2: out << "    v" << a << " = (v" << b << " - v" << c << ") / (1.0 + v" << b << " * v" << b << ");\n"; break;
    case 3: out << "    v" << a << " *= 0.999 + 0.001 * v" << c << ";\n"; break;
    case 4: out << "    v" << a << " = sin(v" << b << ") * v" << c << " + 0.25;\n"; break;
    case 5: out << "    v" << a << " = exp(-0.01 * v" << b << ") + sqrt(1.0 + v" << c << " * v" << c << ");\n"; break;
    case 6: out << "    y[" << random.next(OUTPUTS) << "] = v" << a << " * v" << b << " + x[" << k << "];\n"; break;
    default: out << "    v" << a << " -= v" << b << " / (2.0 + x[" << k << "] * x[" << k << "]);\n"; break;
  }
}

// void large_function(const double *x, double *y): `statements` assignments
// in all, counting the initialisations of the locals.
inline void largeFunction(std::ostream& out, long statements) {
  Sequence random;
  out << "/* A generated function of " << statements << " statements. */\n"
      << "#include <math.h>\n\n"
      << "void large_function(const double *x, double *y)\n{\n";
  for (int v = 0; v < LOCALS; ++v) out << "    double v" << v << " = x[" << v << "];\n";
  for (long i = LOCALS; i < statements; ++i) statement(out, random);
  out << "}\n";
}

}  // namespace large_c_input
