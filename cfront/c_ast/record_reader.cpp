// Reading a struct or union type into its description (c_tree.h's Record):
// its name and its members, each with the class of its type, an array's
// size and, for a member that is a struct or an array of them, that
// struct's own description. Each type is read once, the first time a
// parameter, variable or expression has it.
#include <string>

#include "cfront/c_ast/clang_cursor.h"
#include "cfront/c_ast/parsed.h"

namespace cfront {
namespace {

bool isArray(CXTypeKind k) { return k == CXType_ConstantArray || k == CXType_IncompleteArray; }

// The typedef's name a struct is written through (`P *p` with `typedef
// struct { ... } P;`), "" when it is written otherwise.
std::string typedefName(CXType t) {
  while (t.kind == CXType_Pointer || isArray(t.kind)) t = t.kind == CXType_Pointer ? clang_getPointeeType(t)
                                                                                  : clang_getArrayElementType(t);
  if (t.kind == CXType_Elaborated) t = clang_Type_getNamedType(t);
  return t.kind == CXType_Typedef ? take(clang_getTypedefName(t)) : "";
}

// A tag as the parser spells it; an anonymous struct's spelling says where
// it stands ("struct (unnamed at f.c:1:9)"), which is no name.
std::string tagOf(CXCursor declaration) {
  std::string tag = take(clang_getCursorSpelling(declaration));
  return tag.find_first_of(" (") == std::string::npos ? tag : "";
}

struct FieldVisit {
  TranslationUnit::Parsed* parsed;
  Record* record;
};

CXVisitorResult readField(CXCursor c, CXClientData data) {
  FieldVisit& v = *static_cast<FieldVisit*>(data);
  Record::Field f;
  f.name = take(clang_getCursorSpelling(c));
  CXType type = clang_getCursorType(c);
  CXType canonical = clang_getCanonicalType(type);
  f.type = classify(type);
  // A float or long double member carries no derivative yet: a derivative
  // struct holds doubles.
  if (precisionOf(type) != Precision::Double)
    f.type = f.type == TypeClass::PointerToDouble ? TypeClass::PointerToFloat : TypeClass::Float;
  f.constPointee = pointeeIsConst(type);
  if (canonical.kind == CXType_ConstantArray)
    f.arraySize = static_cast<unsigned long long>(clang_getArraySize(canonical));
  bool indirect = false;
  f.record = canonical.kind == CXType_Pointer ? nullptr : v.parsed->recordOf(type, indirect);
  f.recordArray = f.record && indirect;
  v.record->fields.push_back(std::move(f));
  return CXVisit_Continue;
}

}  // namespace

const Record* TranslationUnit::Parsed::recordOf(CXType type, bool& recordIndirect) {
  CXType t = clang_getCanonicalType(type);
  recordIndirect = false;
  while (t.kind == CXType_Pointer || isArray(t.kind)) {
    t = clang_getCanonicalType(t.kind == CXType_Pointer ? clang_getPointeeType(t) : clang_getArrayElementType(t));
    if (recordIndirect) return nullptr;  // a pointer to pointers, an array of pointers
    recordIndirect = true;
  }
  if (t.kind != CXType_Record) return nullptr;
  CXCursor declaration = clang_getCanonicalCursor(clang_getTypeDeclaration(t));
  Record*& known = recordByDecl[declaration.data[0]];
  if (!known) {
    records.emplace_back();
    known = &records.back();
    known->place = records.size() - 1;
    known->isUnion = clang_getCursorKind(declaration) == CXCursor_UnionDecl;
    known->name = tagOf(declaration);
    FieldVisit visit{this, known};
    clang_Type_visitFields(t, readField, &visit);
  }
  if (known->name.empty()) known->name = typedefName(type);
  return known;
}

}  // namespace cfront
