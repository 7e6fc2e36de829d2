// The ZEL trees of one statement, built as zel's own nodes
// (zel/tree/node.h) and written by zel's writer in its one-line form, so
// that the front end and the generator share one text form. The nodes
// live in a statement arena of the zel library for as long as this object
// does. An attribute made from the source's text is checked against what
// the generator's reader takes where the text is met.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include <zel/support/arena.h>
#include <zel/tree/node.h>

namespace cfront {

class ZelTrees {
 public:
  // [ VAR_T [+ NAME_A = name +] ]
  ZEL* var(const std::string& name);
  // [ VAL_T [ VAR_T [+ NAME_A = name +] ] ]
  ZEL* val(const std::string& name);
  // [ CONST_T [+ VALUE_A = text +] ]
  ZEL* constant(const std::string& text);
  // [ TYPE a ] or [ TYPE a b ]
  ZEL* node(int type, ZEL* a, ZEL* b = nullptr);
  // [ INTRINSIC_T [+ ARITY_A = n +] [ NAME_T [+ NAME_A = f +] ] value
  //   [ LIST_T arguments... partials... ] ], n the number of arguments
  ZEL* intrinsic(const char* function, ZEL* value, const std::vector<ZEL*>& arguments,
                 const std::vector<ZEL*>& partials);
  // The tree as one line.
  static std::string text(ZEL* tree);

 private:
  zel::StatementArena arena_;
};

// Refuses, at the offset of the source text it comes from, a text that a
// ZEL attribute cannot hold: one with "+]" in it (the reader would end the
// attribute there), or a value of attribute name longer than the
// generator's reader takes.
void checkAttributeText(const std::string& text, std::size_t at);
void checkAttributeLength(const char* name, const std::string& value, std::size_t at);

}  // namespace cfront
