// A human-readable view of files of ZEL trees.
//
// Two forms. The C-like view shows the bindings as "key = value" lines and
// every other tree as statements in a C-like syntax (expressions with the
// fewest parentheses that keep the tree's shape); any node it has no form for
// is shown in a bracketed fallback "[TYPE_T KEY=value](children)", and
// attributes the C-like form does not show are written next to it, so
// nothing of the tree is hidden. The tree view writes one node per line,
// indented by depth, with its type name and attributes.
//
// Walks along siblings are loops; only children are recursed into, so the
// caller must supply a stack deep enough for the deepest tree it reads.
#pragma once

#include <ostream>
#include <string>

#include <zel/tree/node.h>

namespace zelview {

// The C-like view of a file: the bindings node (may be null or empty), then
// the chain of other top-level trees linked by next sibling.
void writeView(std::ostream& out, ZEL* bindings, ZEL* trees);

// The raw tree view of the same: the bindings tree first (left out when it
// has neither attributes nor children), then the other trees.
void writeTree(std::ostream& out, ZEL* bindings, ZEL* trees);

// One expression in the C-like form, as it appears on the right of "=".
std::string expressionText(ZEL* node);

// An attribute value as shown in the header and the tree view: unchanged
// when it is non-empty and has no blank, control character, quote or
// backslash; otherwise in double quotes with \" \\ \n \t \r \xHH escapes.
std::string valueText(const char* value);

}  // namespace zelview
