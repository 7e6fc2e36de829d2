// Writing the ZEL trees of the statements as text, in the one-line form
// docs/zel-text-form.md describes: "[ TYPE [+ NAME_A = value +] child ]".
// A value cannot hold "+]" (the reader would end the attribute there) and
// an attribute must fit in the reader's 2000 characters; both are checked
// where the text enters a tree, so a statement is never written wrongly.
#pragma once

#include <cstddef>
#include <string>

#include "cfront/clang_util.h"

namespace cfront {

// The longest value the front end writes in one attribute.
constexpr std::size_t MAX_ATTRIBUTE_VALUE = 1980;

inline void checkAttribute(const std::string& value, std::size_t offset) {
  if (value.find("+]") != std::string::npos)
    refuse(offset, "the text '" + value + "' holds \"+]\", which a ZEL attribute cannot hold");
  if (value.size() > MAX_ATTRIBUTE_VALUE)
    refuse(offset, "a name or passive expression of more than " + std::to_string(MAX_ATTRIBUTE_VALUE) +
                       " characters");
}

inline std::string zelVar(const std::string& name) { return "[ VAR_T [+ NAME_A = " + name + " +] ]"; }
inline std::string zelVal(const std::string& name) { return "[ VAL_T " + zelVar(name) + " ]"; }
inline std::string zelConst(const std::string& text) { return "[ CONST_T [+ VALUE_A = " + text + " +] ]"; }
inline std::string zelNode(const char* type, const std::string& a) { return std::string("[ ") + type + " " + a + " ]"; }
inline std::string zelNode(const char* type, const std::string& a, const std::string& b) {
  return std::string("[ ") + type + " " + a + " " + b + " ]";
}

}  // namespace cfront
