// What the layer keeps of a parse, shared by the reader of file-scope items
// (translation_unit.cpp) and the builder of statement trees
// (statement_reader.cpp): Clang's index and translation unit, the cursors
// of the items, and one Decl per declared entity.
#pragma once

#include <clang-c/Index.h>

#include <deque>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "cfront/c_ast/translation_unit.h"

namespace cfront {

struct TranslationUnit::Parsed {
  CXIndex index = nullptr;
  CXTranslationUnit tu = nullptr;
  const std::string* source = nullptr;
  std::vector<CXCursor> itemCursors;
  // Keyed by the parser's own node of the entity's first declaration. The
  // parser's nodes have no place of their own to hash by, and a table
  // hashed by their addresses would walk its buckets differently when the
  // heap held other things before (see ByPlace); an ordered map does not.
  std::map<const void*, Decl*> declByEntity;
  std::deque<Decl> decls;
  // The callees of each function definition asked for, by its handle:
  // finding them visits the whole body, which the plan asks several times.
  std::unordered_map<std::size_t, std::vector<const Decl*>> callees;
  // One description per struct or union type, keyed by its declaration.
  std::map<const void*, Record*> recordByDecl;
  std::deque<Record> records;

  ~Parsed() {
    if (tu) clang_disposeTranslationUnit(tu);
    if (index) clang_disposeIndex(index);
  }
  // The Decl of what a cursor declares or refers to; null for none.
  const Decl* declOf(CXCursor declaration);
  // The struct a type is, points to or is an array of (recordIndirect for
  // the last two); null for another type.
  const Record* recordOf(CXType type, bool& recordIndirect);
};

}  // namespace cfront
