// Small helpers over Clang's C interface (clang-c/Index.h): owned strings,
// the children of a cursor, byte offsets in the main file, the kinds of
// types the front end tells apart (a construct it refuses is thrown by
// refuse, cfront/chain_failure.h). Everything here is a thin,
// allocation-light wrapper, since the walks call it once or twice per node
// of large generated functions.
#pragma once

#include <clang-c/Index.h>

#include <cstddef>
#include <string>
#include <vector>

#include "cfront/chain_failure.h"

namespace cfront {

// Takes ownership of a CXString.
std::string take(CXString s);

std::vector<CXCursor> children(CXCursor c);
// The children that are expressions (type references and the like left out).
std::vector<CXCursor> exprChildren(CXCursor c);

// The byte offset of a location in the file it expands into.
std::size_t expansionOffset(CXSourceLocation loc);
// True when the location's token comes from a macro's expansion (its
// spelling and its expansion differ).
bool inMacro(CXSourceLocation loc);

// [begin, end) of a cursor's extent, as offsets in the main file.
struct Span {
  std::size_t begin = 0;
  std::size_t end = 0;
};
Span spanOf(CXCursor c);
std::size_t offsetOf(CXCursor c);  // of the cursor's location

// Strips parentheses and implicit conversions (libclang's UnexposedExpr
// with one child) from an expression.
CXCursor stripParens(CXCursor e);
CXCursor stripImplicit(CXCursor e);

// Type classes.
enum class TypeClass {
  Double,
  Float,        // float or long double: refused where it meets doubles
  PointerToDouble,
  PointerToFloat,
  PointerToPointer,
  DoubleArray,  // constant size, one dimension
  DoubleArrayVariable,
  DoubleArrayMulti,
  Record,       // struct or union
  Other,
};
TypeClass classify(CXType t);
bool isDouble(CXType t);
bool pointeeIsConst(CXType t);

// The name of the function a call calls, and its declaration ("" and a
// null cursor through a pointer).
CXCursor calleeOf(CXCursor call);

}  // namespace cfront
