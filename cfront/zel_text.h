// Writing the ZEL trees of the statements as text, in the one-line form
// docs/zel-text-form.md describes: "[ TYPE [+ NAME_A = value +] child ]".
// A value cannot hold "+]" (the reader would end the attribute there) and
// an attribute must fit in the reader's 2000 characters; both are checked
// where the text enters a tree, so a statement is never written wrongly.
#pragma once

#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <string>

#include "cfront/refusal.h"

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

// Each tree is built in one string of the right size.
inline std::string joined(std::initializer_list<const char*> parts, std::initializer_list<const std::string*> texts) {
  std::size_t n = 0;
  for (const char* p : parts) n += std::strlen(p);
  for (const std::string* t : texts) n += t->size();
  std::string out;
  out.reserve(n);
  auto text = texts.begin();
  for (const char* p : parts) {
    out += p;
    if (text != texts.end()) out += **text++;
  }
  return out;
}

inline std::string zelVar(const std::string& name) { return joined({"[ VAR_T [+ NAME_A = ", " +] ]"}, {&name}); }
inline std::string zelVal(const std::string& name) {
  return joined({"[ VAL_T [ VAR_T [+ NAME_A = ", " +] ] ]"}, {&name});
}
inline std::string zelConst(const std::string& text) { return joined({"[ CONST_T [+ VALUE_A = ", " +] ]"}, {&text}); }
inline std::string zelNode(const char* type, const std::string& a) {
  std::string t = type;
  return joined({"[ ", " ", " ]"}, {&t, &a});
}
inline std::string zelNode(const char* type, const std::string& a, const std::string& b) {
  std::string t = type;
  return joined({"[ ", " ", " ", " ]"}, {&t, &a, &b});
}

}  // namespace cfront
