// Generated large inputs for the benchmarks and the same-bytes test.
//
// Each writer streams its input in one pass, so even the largest sizes cost
// time linear in the text. The shapes: many short statements (optionally
// after a bindings tree that turns the inline form or no simplification on),
// one statement with many terms as a balanced sum, and one statement nested
// many levels deep. The mixed file adds the other statement kinds, statements
// the rules reject and constant divisions by zero, so that messages on
// standard error take part in the comparison too.
#pragma once

#include <ostream>
#include <string>

namespace large_inputs {

inline void value(std::ostream& out, const char* prefix, long number) {
  out << "[ VAL_T [ VAR_T [+ NAME_A = " << prefix;
  if (number >= 0) out << number;
  out << " +] ] ]";
}

enum class Variant { Plain, Inline, NoSimplification };

inline const char* bindingsFor(Variant variant) {
  switch (variant) {
    case Variant::Inline: return "[ BIND_T [+ GRAD_INLINE = yes +] ]\n";
    case Variant::NoSimplification: return "[ BIND_T [+ GRAD_NO_OPTIMIZE = 1 +] ]\n";
    default: return "";
  }
}

// y_i = (a + b_i) * (c / 2.0), one statement per line.
inline void manyStatements(std::ostream& out, long count, Variant variant = Variant::Plain) {
  out << bindingsFor(variant);
  for (long i = 0; i < count; ++i) {
    out << "[ ASSGN_T ";
    value(out, "y", i);
    out << " [ MUL_T [ ADD_T ";
    value(out, "a", -1);
    out << ' ';
    value(out, "b", i);
    out << " ] [ DIV_T ";
    value(out, "c", -1);
    out << " [ CONST_T [+ VALUE_A = 2.0 +] ] ] ] ]\n";
  }
}

// Terms first..last-1 of x_k * z, summed as a balanced tree.
inline void balancedSum(std::ostream& out, long first, long last) {
  if (last - first == 1) {
    out << "[ MUL_T ";
    value(out, "x", first);
    out << ' ';
    value(out, "z", -1);
    out << " ]";
    return;
  }
  long middle = first + (last - first) / 2;
  out << "[ ADD_T ";
  balancedSum(out, first, middle);
  out << ' ';
  balancedSum(out, middle, last);
  out << " ]";
}

// y = x0 * z + x1 * z + ... with the given number of terms.
inline void wideStatement(std::ostream& out, long terms, Variant variant = Variant::Plain) {
  out << bindingsFor(variant) << "[ ASSGN_T ";
  value(out, "y", -1);
  out << ' ';
  balancedSum(out, 0, terms);
  out << " ]\n";
}

// y = - - ... - x, the minus nested depth times.
inline void deepStatement(std::ostream& out, long depth, Variant variant = Variant::Plain) {
  out << bindingsFor(variant) << "[ ASSGN_T ";
  value(out, "y", -1);
  out << ' ';
  for (long i = 0; i < depth; ++i) out << "[ MINUS_T ";
  value(out, "x", -1);
  for (long i = 0; i < depth; ++i) out << " ]";
  out << " ]\n";
}

// Every statement kind in turn: assignments of several shapes, copies,
// intrinsics of both arities, rejected statements and divisions by zero.
// The bindings tree at the top is replaced by the one at the end.
inline void mixedStatements(std::ostream& out, long count) {
  out << "[ BIND_T [+ GRAD_INLINE = yes +] ]\n";
  for (long i = 0; i < count; ++i) {
    switch (i % 8) {
      case 0:  // y = (a_i - b) * (c / 4.0)
        out << "[ ASSGN_T ";
        value(out, "y", i);
        out << " [ MUL_T [ SUB_T ";
        value(out, "a", i);
        out << ' ';
        value(out, "b", -1);
        out << " ] [ DIV_T ";
        value(out, "c", -1);
        out << " [ CONST_T [+ VALUE_A = 4.0 +] ] ] ] ]\n";
        break;
      case 1:  // y = x_i
        out << "[ ASSGN_T ";
        value(out, "y", i);
        out << ' ';
        value(out, "x", i);
        out << " ]\n";
        break;
      case 2:  // y = f(x_i) with one partial
        out << "[ INTRINSIC_T [+ ARITY_A = 1 +] [ NAME_T [+ NAME_A = sin +] ] ";
        value(out, "y", i);
        out << " [ LIST_T ";
        value(out, "x", i);
        out << " [ CONST_T [+ VALUE_A = p" << i << " +] ] ] ]\n";
        break;
      case 3:  // y = f(u, v_i) with two partials
        out << "[ INTRINSIC_T [+ ARITY_A = 2 +] [ NAME_T [+ NAME_A = pow +] ] ";
        value(out, "y", i);
        out << " [ LIST_T ";
        value(out, "u", -1);
        out << ' ';
        value(out, "v", i);
        out << " [ CONST_T [+ VALUE_A = dp +] ] [ CONST_T [+ VALUE_A = dq +] ] ] ]\n";
        break;
      case 4:  // y = -(x_i * x_i) + 3.0 * 2.0
        out << "[ ASSGN_T ";
        value(out, "y", i);
        out << " [ ADD_T [ MINUS_T [ MUL_T ";
        value(out, "x", i);
        out << ' ';
        value(out, "x", i);
        out << " ] ] [ MUL_T [ CONST_T [+ VALUE_A = 3.0 +] ] [ CONST_T [+ VALUE_A = 2.0 +] ] ] ] ]\n";
        break;
      case 5:  // y = x_i / (1.0 - 1.0): a constant division by zero
        out << "[ ASSGN_T ";
        value(out, "y", i);
        out << " [ ADD_T ";
        value(out, "x", i);
        out << " [ DIV_T [ CONST_T [+ VALUE_A = 1.0 +] ] [ SUB_T [ CONST_T [+ VALUE_A = 1.0 +] ] "
               "[ CONST_T [+ VALUE_A = 1.0 +] ] ] ] ] ]\n";
        break;
      case 6:  // rejected: a product with one operand
        out << "[ ASSGN_T ";
        value(out, "y", i);
        out << " [ MUL_T ";
        value(out, "x", i);
        out << " ] ]\n";
        break;
      default:  // rejected: a constant as the assigned node
        out << "[ ASSGN_T [ CONST_T [+ VALUE_A = 1.0 +] ] [ ADD_T ";
        value(out, "x", i);
        out << ' ';
        value(out, "z", -1);
        out << " ] ]\n";
        break;
    }
  }
  out << "[ BIND_T [+ GRAD_MAX_ARITY = 2 +] [+ AD_ZEL_VERSION = 12 +] ]\n";
}

}  // namespace large_inputs
