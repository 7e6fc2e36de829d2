// Thin wrappers over libclang (clang_cursor.h).
#include "cfront/c_ast/clang_cursor.h"

namespace cfront {

// The characters belong to the CXString, so they are copied before it is disposed of; a string
// without characters becomes "". The caller must not use or dispose of s afterwards.
std::string take(CXString s) {
  const char* c = clang_getCString(s);
  std::string out = c ? c : "";
  clang_disposeString(s);
  return out;
}

namespace {

// Continue, not Recurse, keeps the visit to direct children.
CXChildVisitResult collect(CXCursor c, CXCursor, CXClientData data) {
  static_cast<std::vector<CXCursor>*>(data)->push_back(c);
  return CXChildVisit_Continue;
}

}  // namespace

std::vector<CXCursor> children(CXCursor c) {
  std::vector<CXCursor> out;
  clang_visitChildren(c, collect, &out);
  return out;
}

// A token written by a macro gets the offset where the macro is used. The file is not reported, so
// an offset in a header looks just like one in the main file.
std::size_t expansionOffset(CXSourceLocation loc) {
  unsigned offset = 0;
  clang_getExpansionLocation(loc, nullptr, nullptr, nullptr, &offset);
  return offset;
}

bool inMacro(CXSourceLocation loc) {
  CXFile spellingFile = nullptr, expansionFile = nullptr;
  unsigned spelling = 0, expansion = 0;
  clang_getSpellingLocation(loc, &spellingFile, nullptr, nullptr, &spelling);
  clang_getExpansionLocation(loc, &expansionFile, nullptr, nullptr, &expansion);
  // Offsets alone could agree by chance, byte 40 of a header with byte 40 of the main file, so the
  // files are compared too.
  if (spelling != expansion || !clang_File_isEqual(spellingFile, expansionFile)) return true;
  // libclang gives a token of a macro's body the spelling of the place the
  // macro is used; such a location is not written in the main file.
  return !clang_Location_isFromMainFile(loc);
}

Range spanOf(CXCursor c) {
  CXSourceRange r = clang_getCursorExtent(c);
  return Range{expansionOffset(clang_getRangeStart(r)), expansionOffset(clang_getRangeEnd(r))};
}

// The location need not be where the extent begins: for `double f(void)` it is at f, while spanOf
// begins at double.
std::size_t offsetOf(CXCursor c) { return expansionOffset(clang_getCursorLocation(c)); }

bool expandsIntoMainFile(CXCursor c) {
  CXFile file = nullptr;
  unsigned offset = 0;
  clang_getExpansionLocation(clang_getCursorLocation(c), &file, nullptr, nullptr, &offset);
  // Without a file there is nothing to build the location below from.
  if (!file) return false;
  // The location of that byte of the file is a file's own, not a macro's.
  return clang_Location_isFromMainFile(clang_getLocationForOffset(clang_Cursor_getTranslationUnit(c), file, offset));
}

namespace {

// The floating-point types the chain does not differentiate.
bool isFloatKind(CXTypeKind k) { return k == CXType_Half || k == CXType_Float16 || k == CXType_Float128; }

// double, float and long double: the ones it differentiates.
bool isDifferentiated(CXTypeKind k) { return k == CXType_Double || k == CXType_Float || k == CXType_LongDouble; }

// Whether the innermost elements of an array type are floating-point.
bool isFloatingArray(CXType t) {
  // Stays false for a plain double, whose kind alone would pass the final test.
  bool array = false;
  while (t.kind == CXType_ConstantArray || t.kind == CXType_IncompleteArray || t.kind == CXType_VariableArray) {
    t = clang_getCanonicalType(clang_getArrayElementType(t));
    array = true;
  }
  return array && (isDifferentiated(t.kind) || isFloatKind(t.kind));
}

}  // namespace

// _Atomic is peeled before _Complex, so an atomic complex type loses both. Pointers and arrays are
// not peeled and give false.
bool isFloating(CXType t) {
  t = clang_getCanonicalType(t);
  if (t.kind == CXType_Atomic) t = clang_getCanonicalType(clang_Type_getValueType(t));
  if (t.kind == CXType_Complex) t = clang_getCanonicalType(clang_getElementType(t));
  return isDifferentiated(t.kind) || isFloatKind(t.kind);
}

// Works on the canonical type, so typedefs do not matter. float and long double come out as Double
// too; precisionOf tells them apart.
TypeClass classify(CXType t) {
  t = clang_getCanonicalType(t);
  switch (t.kind) {
    case CXType_Double:
    case CXType_Float:
    case CXType_LongDouble:
      return TypeClass::Double;
    case CXType_Complex:
      return TypeClass::Complex;
    // The pointee decides: `float *` gives PointerToDouble, `int **` gives PointerToPointer, and a
    // pointer to a struct or to void falls through to Other.
    case CXType_Pointer: {
      CXType p = clang_getCanonicalType(clang_getPointeeType(t));
      if (isDifferentiated(p.kind)) return TypeClass::PointerToDouble;
      if (p.kind == CXType_Complex) return TypeClass::Complex;
      if (isFloatKind(p.kind)) return TypeClass::PointerToFloat;
      if (p.kind == CXType_Pointer) return TypeClass::PointerToPointer;
      // double (*m)[3]: the rows of a two-dimensional array
      if (isFloatingArray(p)) return TypeClass::DoubleArrayMulti;
      return TypeClass::Other;
    }
    case CXType_ConstantArray:
    case CXType_IncompleteArray:
    case CXType_VariableArray:
    case CXType_DependentSizedArray: {
      CXType e = clang_getCanonicalType(clang_getArrayElementType(t));
      bool doubles = isDifferentiated(e.kind);
      bool multi = e.kind == CXType_ConstantArray || e.kind == CXType_IncompleteArray ||
                   e.kind == CXType_VariableArray;
      // For `double a[2][3]` the element is double[3], and peeling it reaches double, hence
      // DoubleArrayMulti; `int a[2][3]` ends as Other.
      if (multi) {
        CXType inner = e;
        while (inner.kind == CXType_ConstantArray || inner.kind == CXType_IncompleteArray ||
               inner.kind == CXType_VariableArray)
          inner = clang_getCanonicalType(clang_getArrayElementType(inner));
        if (isDifferentiated(inner.kind) || isFloatKind(inner.kind)) return TypeClass::DoubleArrayMulti;
        return TypeClass::Other;
      }
      if (isFloatKind(e.kind)) return TypeClass::Float;
      if (e.kind == CXType_Complex) return TypeClass::Complex;
      // `double *rows[3]` is classed like `double **`. An array of other pointers, such as `int
      // *v[3]`, goes on to Other below.
      if (e.kind == CXType_Pointer) {
        CXType p = clang_getCanonicalType(clang_getPointeeType(e));
        if (isDifferentiated(p.kind)) return TypeClass::PointerToPointer;
      }
      if (!doubles) return TypeClass::Other;
      // An array without a size, `double x[]`, counts as DoubleArray; only one whose size is an
      // expression is variable.
      return t.kind == CXType_ConstantArray || t.kind == CXType_IncompleteArray ? TypeClass::DoubleArray
                                                                                 : TypeClass::DoubleArrayVariable;
    }
    case CXType_Record:
      return TypeClass::Record;
    default:
      return isFloatKind(t.kind) ? TypeClass::Float : TypeClass::Other;
  }
}

// Peels arrays and pointers one level a turn until neither is left: `float (*m)[3]` goes to
// float[3], then float, and gives Float. Whatever else it ends on, an int or a _Complex float
// included, gives Double.
Precision precisionOf(CXType t) {
  t = clang_getCanonicalType(t);
  for (;;) {
    CXType inner = clang_getArrayElementType(t);
    if (inner.kind == CXType_Invalid && t.kind == CXType_Pointer) inner = clang_getPointeeType(t);
    if (inner.kind == CXType_Invalid) break;
    t = clang_getCanonicalType(inner);
  }
  return t.kind == CXType_Float ? Precision::Float : t.kind == CXType_LongDouble ? Precision::LongDouble
                                                                                  : Precision::Double;
}

// Looks one level down only: `const double *p` is true, `double *const p` is false, since there
// the pointer itself is const.
bool pointeeIsConst(CXType t) {
  t = clang_getCanonicalType(t);
  if (t.kind == CXType_Pointer) return clang_isConstQualifiedType(clang_getPointeeType(t));
  // A canonical array type may carry its elements' const itself.
  if (t.kind == CXType_ConstantArray || t.kind == CXType_IncompleteArray || t.kind == CXType_VariableArray)
    return clang_isConstQualifiedType(t) || clang_isConstQualifiedType(clang_getArrayElementType(t));
  return false;
}

// Calls seen before and after a function's definition must give the same cursor, hence the
// canonical one. A call through a pointer refers to a variable, parameter or member, not a
// FunctionDecl, and gives the null cursor, which callers must test for.
CXCursor calleeOf(CXCursor call) {
  CXCursor ref = clang_getCursorReferenced(call);
  if (clang_Cursor_isNull(ref) || clang_getCursorKind(ref) != CXCursor_FunctionDecl) return clang_getNullCursor();
  return clang_getCanonicalCursor(ref);
}

}  // namespace cfront
