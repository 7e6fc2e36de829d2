// Writing the preamble (preamble.h).
#include "cfront/preamble.h"

#include <algorithm>
#include <cstddef>
#include <unordered_map>

#include "cfront/c_text.h"
#include "cfront/clang_util.h"

namespace cfront {
namespace {

struct Item {
  std::size_t begin = 0, end = 0;
  std::string text;
};

// Set of canonical cursors, by hash then equality.
class CursorSet {
 public:
  bool insert(CXCursor c) {
    if (contains(c)) return false;
    byHash_.emplace(clang_hashCursor(c), list_.size());
    list_.push_back(c);
    return true;
  }
  bool contains(CXCursor c) const {
    auto range = byHash_.equal_range(clang_hashCursor(c));
    for (auto it = range.first; it != range.second; ++it)
      if (clang_equalCursors(list_[it->second], c)) return true;
    return false;
  }
  const std::vector<CXCursor>& list() const { return list_; }

 private:
  std::unordered_multimap<unsigned, std::size_t> byHash_;
  std::vector<CXCursor> list_;
};

struct Needs {
  CursorSet functions;  // canonical declarations
  CursorSet globals;
};

CXChildVisitResult noteUses(CXCursor c, CXCursor, CXClientData data) {
  Needs& needs = *static_cast<Needs*>(data);
  if (clang_getCursorKind(c) == CXCursor_DeclRefExpr) {
    CXCursor d = clang_getCursorReferenced(c);
    if (!clang_Cursor_isNull(d)) {
      if (clang_getCursorKind(d) == CXCursor_FunctionDecl) needs.functions.insert(clang_getCanonicalCursor(d));
      if (clang_getCursorKind(d) == CXCursor_VarDecl && clang_getCursorLinkage(d) != CXLinkage_NoLinkage)
        needs.globals.insert(clang_getCanonicalCursor(d));
    }
  }
  return CXChildVisit_Recurse;
}

std::string declaratorOf(CXCursor var) {
  std::string name = take(clang_getCursorSpelling(var));
  std::string type = take(clang_getTypeSpelling(clang_getCursorType(var)));
  std::size_t bracket = type.find('[');
  if (bracket != std::string::npos) {
    std::string base = type.substr(0, bracket);
    while (!base.empty() && base.back() == ' ') base.pop_back();
    return base + " " + name + type.substr(bracket);
  }
  if (!type.empty() && type.back() == '*') return type + name;
  return type + " " + name;
}

}  // namespace

std::string makePreamble(CXTranslationUnit tu, FileState& file, const std::vector<std::string>& parserArgs,
                         const std::vector<Function>& functions) {
  const std::string& src = file.source;
  Needs needs;
  for (CXCursor f : file.passiveCallees) needs.functions.insert(f);
  for (CXCursor g : file.globalsUsed) needs.globals.insert(g);

  std::vector<CXCursor> top = children(clang_getTranslationUnitCursor(tu));
  std::vector<CXCursor> mainItems;
  for (CXCursor c : top)
    if (clang_Location_isFromMainFile(clang_getCursorLocation(c))) mainItems.push_back(c);

  // Static functions copied whole need what their bodies use; follow that
  // to the end (each function once).
  CursorSet copied;
  for (bool grew = true; grew;) {
    grew = false;
    for (CXCursor c : mainItems) {
      if (clang_getCursorKind(c) != CXCursor_FunctionDecl || !clang_isCursorDefinition(c)) continue;
      if (clang_Cursor_getStorageClass(c) != CX_SC_Static) continue;
      CXCursor canon = clang_getCanonicalCursor(c);
      if (!needs.functions.contains(canon) || !copied.insert(canon)) continue;
      clang_visitChildren(c, noteUses, &needs);
      grew = true;
    }
  }

  auto inBodies = [&](std::size_t offset) {
    for (const Function& f : functions)
      if (offset >= f.bodyBegin && offset < f.bodyEnd) return true;
    return false;
  };

  std::vector<Item> items;
  for (CXCursor c : mainItems) {
    Span s = spanOf(c);
    if (inBodies(s.begin)) continue;
    Item item;
    item.begin = s.begin;
    item.end = s.end;
    switch (clang_getCursorKind(c)) {
      case CXCursor_InclusionDirective:
      case CXCursor_MacroDefinition:
        item.begin = lineStart(src, s.begin);
        item.end = logicalLineEnd(src, s.end > 0 ? s.end - 1 : 0);
        item.text = src.substr(item.begin, item.end - item.begin);
        if (item.text.empty() || item.text.back() != '\n') item.text += '\n';
        break;
      case CXCursor_TypedefDecl:
      case CXCursor_StructDecl:
      case CXCursor_UnionDecl:
      case CXCursor_EnumDecl: {
        std::size_t past = pastSemicolon(src, s.end);
        if (past != std::string::npos) item.end = past;
        item.text = src.substr(item.begin, item.end - item.begin);
        if (item.text.back() != ';') item.text += ';';
        item.text += '\n';
        break;
      }
      case CXCursor_VarDecl: {
        if (!needs.globals.contains(clang_getCanonicalCursor(c))) continue;
        CX_StorageClass sc = clang_Cursor_getStorageClass(c);
        if (sc == CX_SC_Static || sc == CX_SC_Extern) {
          std::size_t past = pastSemicolon(src, s.end);
          if (past != std::string::npos) item.end = past;
          item.text = src.substr(item.begin, item.end - item.begin);
          if (item.text.back() != ';') item.text += ';';
          item.text += '\n';
        } else {
          item.text = "extern " + declaratorOf(c) + ";\n";
        }
        break;
      }
      case CXCursor_FunctionDecl: {
        if (!needs.functions.contains(clang_getCanonicalCursor(c))) continue;
        bool definition = clang_isCursorDefinition(c);
        if (definition && clang_Cursor_getStorageClass(c) == CX_SC_Static) {
          item.text = src.substr(s.begin, s.end - s.begin) + "\n";
        } else {
          std::size_t end = s.end;
          if (definition) {
            for (CXCursor k : children(c))
              if (clang_getCursorKind(k) == CXCursor_CompoundStmt) end = spanOf(k).begin;
          }
          item.text = oneLine(src, s.begin, end) + ";\n";
        }
        break;
      }
      default:
        continue;
    }
    items.push_back(std::move(item));
  }
  // Declarations inside others (the struct of a typedef) go with them;
  // two global variables of one declaration are copied once.
  std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
    return a.begin != b.begin ? a.begin < b.begin : a.end > b.end;
  });
  std::string out;
  for (const std::string& arg : parserArgs) {
    if (arg.compare(0, 2, "-D") != 0) continue;
    std::string def = arg.substr(2);
    std::size_t eq = def.find('=');
    out += "#define " + (eq == std::string::npos ? def + " 1" : def.substr(0, eq) + " " + def.substr(eq + 1)) + "\n";
  }
  std::size_t coveredEnd = 0;
  bool any = false;
  for (const Item& item : items) {
    if (any && item.end <= coveredEnd && item.begin < coveredEnd) continue;
    out += item.text;
    coveredEnd = std::max(coveredEnd, item.end);
    any = true;
  }
  for (const Function& f : functions) out += f.header + ";\n";
  return out;
}

}  // namespace cfront
