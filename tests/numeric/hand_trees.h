// Trees in the text form, written by hand in the numeric tests.
#pragma once

#include <string>

#include "statement_generator.h"

namespace numeric {

// The trailing space lets nodes and attributes be joined by plain concatenation, as op and assign
// do with their operands.
inline std::string node(const std::string& type, const std::string& inside = "") {
  return "[ " + type + " " + inside + " ] ";
}
inline std::string attr(const std::string& name, const std::string& value) {
  return "[+ " + name + " = " + value + " +] ";
}
// A bare VAR_T, which the reference reads as passive; val wraps the variable in a VAL_T for an
// active read.
inline std::string var(const std::string& name) { return node("VAR_T", attr("NAME_A", name)); }
inline std::string val(const std::string& name) { return valueNode(name); }
inline std::string cst(const std::string& text) { return constantNode(text); }
inline std::string loc(const std::string& name) { return node("LOC_T", attr("NAME_A", name)); }
inline std::string deriv(const std::string& name) { return node("DERIV_T", attr("NAME_A", "adj") + var(name)); }
// Leaving out b gives a node with one child, as MINUS_T needs.
inline std::string op(const std::string& type, const std::string& a, const std::string& b = "") {
  return node(type, a + b);
}
inline std::string assign(const std::string& lhs, const std::string& rhs) { return node("ASSGN_T", lhs + rhs); }

}  // namespace numeric
