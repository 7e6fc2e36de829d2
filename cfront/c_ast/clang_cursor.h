// Small helpers over Clang's C interface (clang-c/Index.h) for the layer
// that builds the C tree, and for it alone: owned strings, the children of
// a cursor, byte offsets in the main file, the class of a type. Everything
// here is a thin, allocation-light wrapper, since the tree's builder calls
// it once or twice per node of large generated functions.
#pragma once

#include <clang-c/Index.h>

#include <cstddef>
#include <string>
#include <vector>

#include "cfront/c_ast/c_tree.h"

namespace cfront {

// Takes ownership of a CXString.
std::string take(CXString s);

std::vector<CXCursor> children(CXCursor c);

// The byte offset of a location in the file it expands into.
std::size_t expansionOffset(CXSourceLocation loc);
// True when the location's token comes from a macro's expansion (its
// spelling and its expansion differ, or it is a token of a macro's body)
// rather than from the text of the main file.
bool inMacro(CXSourceLocation loc);

// Whether a cursor's location expands into the main file, even when a
// macro writes its token there (a function's name that a macro pastes).
bool expandsIntoMainFile(CXCursor c);

// A cursor's extent, as offsets in the main file.
Range spanOf(CXCursor c);
std::size_t offsetOf(CXCursor c);  // of the cursor's location

TypeClass classify(CXType t);
// Of double, float or long double, or a pointer to or an array of one:
// which (Double for any other type).
Precision precisionOf(CXType t);
// Whether a value of the type is floating-point: float, double, long
// double, their _Complex and _Atomic forms.
bool isFloating(CXType t);
// Whether a pointer's or an array's elements are const.
bool pointeeIsConst(CXType t);

// The canonical declaration of the function a call calls (a null cursor
// through a pointer).
CXCursor calleeOf(CXCursor call);

}  // namespace cfront
