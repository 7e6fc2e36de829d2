// Reading a parsed C file's items at file scope (translation_unit.h).
//
// The parser runs in Clang's default C dialect (GNU C17 for Clang 14) with
// "-x c", so that a file is read as C whatever its name, with the -I and -D
// arguments in the order given.
#include "cfront/c_ast/translation_unit.h"

#include <string>
#include <unordered_map>

#include "cfront/c_ast/clang_cursor.h"
#include "cfront/c_ast/parse_guard.h"
#include "cfront/c_ast/parsed.h"

namespace cfront {

// Gives each entity a single Decl. The key is the canonical cursor, so a prototype, a
// redeclaration and the definition of one function lead to the same pointer. A null cursor gives
// nullptr.
const Decl* TranslationUnit::Parsed::declOf(CXCursor declaration) {
  if (clang_Cursor_isNull(declaration)) return nullptr;
  CXCursor canonical = clang_getCanonicalCursor(declaration);
  // operator[] makes a null entry for an entity not met before. known refers to that entry, so the
  // assignment at the end records the new Decl without a second look-up.
  Decl*& known = declByEntity[canonical.data[0]];
  if (known) return known;
  Decl d;
  switch (clang_getCursorKind(canonical)) {
    case CXCursor_ParmDecl:
      d.kind = Decl::Kind::Parameter;
      break;
    case CXCursor_VarDecl:
      d.kind = Decl::Kind::Variable;
      break;
    case CXCursor_FunctionDecl:
      d.kind = Decl::Kind::Function;
      break;
    default:
      break;
  }
  d.name = take(clang_getCursorSpelling(canonical));
  // Internal linkage counts too: true for a static function or a file-scope static, false for a
  // parameter or a local variable.
  d.hasLinkage = clang_getCursorLinkage(canonical) != CXLinkage_NoLinkage;
  d.fromMainFile = clang_Location_isFromMainFile(clang_getCursorLocation(canonical));
  if (d.kind == Decl::Kind::Function) {
    CXCursor body = clang_getCursorDefinition(canonical);
    d.definedInMainFile = !clang_Cursor_isNull(body) && clang_Location_isFromMainFile(clang_getCursorLocation(body));
    CXType type = clang_getCursorType(canonical);
    // A declaration such as `double f()` has no prototype in C17, and a variadic one has no fixed
    // list of arguments. Both leave prototyped, the result and the parameters at their defaults.
    if (type.kind == CXType_FunctionProto && !clang_isFunctionTypeVariadic(type)) {
      d.prototyped = true;
      d.resultType = classify(clang_getResultType(type));
      d.resultPrecision = precisionOf(clang_getResultType(type));
      for (int i = 0, n = clang_getNumArgTypes(type); i < n; ++i) {
        CXType t = clang_getArgType(type, static_cast<unsigned>(i));
        d.parameters.push_back(Decl::Parameter{classify(t), pointeeIsConst(t), precisionOf(t)});
      }
    }
  }
  // place is the index the Decl is about to take, so it must be read before the push. The map and
  // the callers keep pointers into decls, so its container must not move its elements when it
  // grows.
  d.place = decls.size();
  decls.push_back(std::move(d));
  known = &decls.back();
  return known;
}

// Both are defined here and not in the header because unique_ptr needs the complete Parsed, which
// comes from parsed.h.
TranslationUnit::TranslationUnit() : parsed_(std::make_unique<Parsed>()) {}
TranslationUnit::~TranslationUnit() = default;

namespace {

// Inclusions, macro definitions and macro expansions show up as cursors only because parse asks
// for the detailed preprocessing record.
TopItem::Kind itemKind(CXCursorKind k) {
  switch (k) {
    case CXCursor_FunctionDecl:
      return TopItem::Kind::Function;
    case CXCursor_VarDecl:
      return TopItem::Kind::Variable;
    case CXCursor_TypedefDecl:
      return TopItem::Kind::Typedef;
    case CXCursor_StructDecl:
      return TopItem::Kind::Struct;
    case CXCursor_UnionDecl:
      return TopItem::Kind::Union;
    case CXCursor_EnumDecl:
      return TopItem::Kind::Enum;
    case CXCursor_InclusionDirective:
      return TopItem::Kind::Include;
    case CXCursor_MacroDefinition:
      return TopItem::Kind::MacroDefinition;
    case CXCursor_MacroExpansion:
      return TopItem::Kind::MacroExpansion;
    default:
      return TopItem::Kind::Other;
  }
}

// Only a declaration has a storage class: libclang reads any other
// cursor (a macro expansion, an inclusion) as if it were one.
Storage storageOf(CXCursor c) {
  if (!clang_isDeclaration(clang_getCursorKind(c))) return Storage::None;
  switch (clang_Cursor_getStorageClass(c)) {
    case CX_SC_Static:
      return Storage::Static;
    case CX_SC_Extern:
      return Storage::Extern;
    default:
      return Storage::None;
  }
}

// "double a[3]", "double *p", "int n": a variable's type with its name.
std::string declaratorOf(CXCursor var) {
  std::string name = take(clang_getCursorSpelling(var));
  std::string type = take(clang_getTypeSpelling(clang_getCursorType(var)));
  // The name goes before the first bracket, which keeps further dimensions in order: type
  // "double[2][3]" and name "a" give "double a[2][3]". Blanks before the bracket are dropped
  // first, so that exactly one stands before the name.
  std::size_t bracket = type.find('[');
  if (bracket != std::string::npos) {
    std::string base = type.substr(0, bracket);
    while (!base.empty() && base.back() == ' ') base.pop_back();
    return base + " " + name + type.substr(bracket);
  }
  // A pointer's spelling ends in '*', and the name follows it directly: "double *" and "p" give
  // "double *p".
  if (!type.empty() && type.back() == '*') return type + name;
  return type + " " + name;
}

Parameter readParameter(CXCursor decl, TranslationUnit::Parsed& parsed) {
  Parameter p;
  p.decl = parsed.declOf(decl);
  p.name = take(clang_getCursorSpelling(decl));
  CXType type = clang_getCursorType(decl);
  p.type = classify(type);
  p.precision = precisionOf(type);
  p.constValue = clang_isConstQualifiedType(type);
  p.constPointee = pointeeIsConst(type);
  // The canonical type is asked, so a typedef that names a pointer is seen through. A type that
  // points at nothing has an invalid pointee, which carries no qualifier.
  p.volatilePointee = clang_isVolatileQualifiedType(clang_getPointeeType(clang_getCanonicalType(type)));
  p.offset = offsetOf(decl);
  p.range = spanOf(decl);
  p.typeText = take(clang_getTypeSpelling(type));
  p.record = parsed.recordOf(type, p.recordIndirect);
  return p;
}

void readFunction(CXCursor c, TopItem& item, TranslationUnit::Parsed& parsed) {
  CXType type = clang_getCursorType(c);
  item.variadic = clang_isFunctionTypeVariadic(type);
  CXType result = clang_getResultType(type);
  item.resultType = classify(result);
  item.resultPrecision = precisionOf(result);
  item.resultText = take(clang_getTypeSpelling(result));
  bool indirect = false;
  const Record* record = parsed.recordOf(result, indirect);
  // Only a struct returned by value is kept. TopItem has no flag for an indirect result, so a
  // pointer to a struct must leave resultRecord null or it would look like the struct itself.
  if (!indirect) item.resultRecord = record;
  int n = clang_Cursor_getNumArguments(c);
  for (int i = 0; i < n; ++i) item.params.push_back(readParameter(clang_Cursor_getArgument(c, i), parsed));
  // A prototype has no compound statement among its children, so its body stays the default Range.
  for (CXCursor k : children(c))
    if (clang_getCursorKind(k) == CXCursor_CompoundStmt) item.body = spanOf(k);
}

TopItem readItem(CXCursor c, TranslationUnit::Parsed& parsed) {
  TopItem item;
  CXCursorKind k = clang_getCursorKind(c);
  item.kind = itemKind(k);
  item.name = take(clang_getCursorSpelling(c));
  if (item.kind == TopItem::Kind::Enum)
    for (CXCursor e : children(c)) item.enumerators.push_back(take(clang_getCursorSpelling(e)));
  // A function whose name a macro builds (`real FUNC(enorm)(int n, ...)`)
  // is the main file's too.
  item.fromMainFile = clang_Location_isFromMainFile(clang_getCursorLocation(c)) ||
                      (item.kind == TopItem::Kind::Function && expandsIntoMainFile(c));
  item.storage = storageOf(c);
  item.isDefinition = clang_isCursorDefinition(c);
  item.isInline = item.kind == TopItem::Kind::Function && clang_Cursor_isFunctionInlined(c);
  // What is read below this return stays at its default for a header's item. A field that is
  // wanted for headers as well must be set above it.
  if (!item.fromMainFile) return item;
  item.offset = offsetOf(c);
  item.range = spanOf(c);
  if (item.kind == TopItem::Kind::Function || item.kind == TopItem::Kind::Variable) item.decl = parsed.declOf(c);
  if (item.kind == TopItem::Kind::Function) readFunction(c, item, parsed);
  if (item.kind == TopItem::Kind::Variable) item.declarator = declaratorOf(c);
  return item;
}

// Each header the parse read, and the offset in the main file of the
// #include through which it was first read (the outermost of its stack).
void noteMainFileInclude(CXFile file, CXSourceLocation* stack, unsigned depth, CXClientData data) {
  // The main file itself is reported with an empty stack, so stack[depth - 1] would not exist.
  if (depth == 0) return;
  auto& includes = *static_cast<std::unordered_map<std::string, std::size_t>*>(data);
  includes.emplace(take(clang_getFileName(file)), expansionOffset(stack[depth - 1]));
}

std::unordered_map<std::string, std::size_t> mainFileIncludes(CXTranslationUnit tu) {
  std::unordered_map<std::string, std::size_t> includes;
  clang_getInclusions(tu, noteMainFileInclude, &includes);
  return includes;
}

// The offset of the main file's #include a header's item was read through.
std::size_t includedAt(CXCursor c, const std::unordered_map<std::string, std::size_t>& includes) {
  CXFile file = nullptr;
  // The expansion location is used so that an item written by a macro belongs to the file that
  // uses the macro. A cursor that lies in no file leaves file null.
  clang_getExpansionLocation(clang_getCursorLocation(c), &file, nullptr, nullptr, nullptr);
  if (!file) return TopItem::NOT_INCLUDED;
  // The look-up works because the keys were made with the same clang_getFileName spelling in
  // noteMainFileInclude.
  auto found = includes.find(take(clang_getFileName(file)));
  return found == includes.end() ? TopItem::NOT_INCLUDED : found->second;
}

}  // namespace

// Runs the parser, reports its errors, then fills skipped_ and items_. Errors in the C text end it
// before either is filled. It is meant for one call per object, since both lists are appended to
// and not cleared.
bool TranslationUnit::parse(const std::string& path, const std::vector<std::string>& parserArgs,
                            const std::string& source, std::ostream& errors) {
  Parsed& p = *parsed_;
  // Only the address is kept, and StatementReader reads operators from this text later. The
  // caller's string must therefore outlive this object and its readers, unchanged.
  p.source = &source;
  std::vector<const char*> args = {"-x", "c"};
  for (const std::string& a : parserArgs) args.push_back(a.c_str());
  // The parser reads the main file from source, the bytes the plan's
  // offsets are into, and never from the disk, where the file may have
  // changed since or may not exist at all (a source held in memory).
  CXUnsavedFile mainFile{path.c_str(), source.data(), static_cast<unsigned long>(source.size())};
  // The second 0 keeps libclang from printing diagnostics itself; they are fetched below and
  // written to errors.
  p.index = clang_createIndex(0, 0);
  CXErrorCode code;
  {
    // The block ends the guard's life as soon as the parser has returned.
    ParseGuard guard(path);
    code = clang_parseTranslationUnit2(p.index, path.c_str(), args.data(), static_cast<int>(args.size()), &mainFile, 1,
                                       CXTranslationUnit_DetailedPreprocessingRecord, &p.tu);
  }
  if (code != CXError_Success || !p.tu) {
    errors << path << ": error: the C parser could not read the file\n";
    return false;
  }
  // libclang reports success even for a file with C errors, so the diagnostics decide. The loop
  // does not stop at the first error: all errors are written before parse fails, while warnings
  // are passed over.
  bool failed = false;
  unsigned n = clang_getNumDiagnostics(p.tu);
  for (unsigned i = 0; i < n; ++i) {
    CXDiagnostic d = clang_getDiagnostic(p.tu, i);
    CXDiagnosticSeverity s = clang_getDiagnosticSeverity(d);
    if (s == CXDiagnostic_Error || s == CXDiagnostic_Fatal) {
      errors << take(clang_formatDiagnostic(d, CXDiagnostic_DisplaySourceLocation | CXDiagnostic_DisplayColumn))
             << "\n";
      failed = true;
    }
    clang_disposeDiagnostic(d);
  }
  if (failed) return false;
  // The ranges are asked for the main file alone, so branches skipped inside headers are not
  // listed.
  if (CXSourceRangeList* ranges = clang_getSkippedRanges(p.tu, clang_getFile(p.tu, path.c_str()))) {
    for (unsigned i = 0; i < ranges->count; ++i)
      skipped_.push_back(Range{expansionOffset(clang_getRangeStart(ranges->ranges[i])),
                               expansionOffset(clang_getRangeEnd(ranges->ranges[i]))});
    clang_disposeSourceRangeList(ranges);
  }
  p.itemCursors = children(clang_getTranslationUnitCursor(p.tu));
  const std::unordered_map<std::string, std::size_t> includes = mainFileIncludes(p.tu);
  // items_ and itemCursors run in parallel: handle is the index of an item's cursor. body,
  // callees, uses and macroTokens find the cursor through it, so neither list may be reordered or
  // filtered alone.
  for (std::size_t i = 0; i < p.itemCursors.size(); ++i) {
    items_.push_back(readItem(p.itemCursors[i], p));
    items_.back().handle = i;
    if (!items_.back().fromMainFile) items_.back().includedAt = includedAt(p.itemCursors[i], includes);
  }
  return true;
}

namespace {

// One file of the parse: depth is the length of its stack of includes, 0
// for the main file. A file read twice (a header without a guard) is
// listed once.
void noteInclusion(CXFile file, CXSourceLocation*, unsigned depth, CXClientData data) {
  if (depth == 0) return;
  auto& files = *static_cast<std::vector<std::string>*>(data);
  std::string name = take(clang_getFileName(file));
  // A scan of the vector is enough to drop repeats and keeps the order of first reading.
  for (const std::string& known : files)
    if (known == name) return;
  files.push_back(std::move(name));
}

}  // namespace

std::vector<std::string> TranslationUnit::includedFiles() const {
  std::vector<std::string> files;
  clang_getInclusions(parsed_->tu, noteInclusion, &files);
  return files;
}

namespace {

struct Uses {
  TranslationUnit::Parsed* parsed;
  std::vector<const Decl*> found;
};

// Notes a call before its arguments are visited, so `f(g(x))` gives f, then g. A call for which
// calleeOf finds no declaration is left out.
CXChildVisitResult noteCallee(CXCursor c, CXCursor, CXClientData data) {
  Uses& uses = *static_cast<Uses*>(data);
  if (clang_getCursorKind(c) == CXCursor_CallExpr) {
    CXCursor f = calleeOf(c);
    if (!clang_Cursor_isNull(f)) uses.found.push_back(uses.parsed->declOf(f));
  }
  return CXChildVisit_Recurse;
}

CXChildVisitResult noteUse(CXCursor c, CXCursor, CXClientData data) {
  Uses& uses = *static_cast<Uses*>(data);
  if (clang_getCursorKind(c) == CXCursor_DeclRefExpr) {
    CXCursor d = clang_getCursorReferenced(c);
    if (!clang_Cursor_isNull(d)) {
      CXCursorKind k = clang_getCursorKind(d);
      // Linkage separates global variables from locals and parameters, static locals included.
      // Other references, such as enum constants, are dropped. An entity named twice is listed
      // twice.
      if (k == CXCursor_FunctionDecl || (k == CXCursor_VarDecl && clang_getCursorLinkage(d) != CXLinkage_NoLinkage))
        uses.found.push_back(uses.parsed->declOf(d));
    }
  }
  return CXChildVisit_Recurse;
}

}  // namespace

std::string TranslationUnit::macroTokens(const std::string& name) const {
  const TopItem* found = nullptr;
  // There is no early exit, so a later definition replaces an earlier one.
  for (const TopItem& c : items_)
    if (c.kind == TopItem::Kind::MacroDefinition && c.name == name) found = &c;
  if (!found) return "";
  CXCursor cursor = parsed_->itemCursors[found->handle];
  if (!clang_Cursor_isMacroFunctionLike(cursor)) return "";
  CXToken* tokens = nullptr;
  unsigned count = 0;
  // The extent of a macro definition starts at its name, without the `#define`. The name is thus
  // the first token, which isReturnMacro and readChoiceMacro in c_text.cpp count on.
  clang_tokenize(parsed_->tu, clang_getCursorExtent(cursor), &tokens, &count);
  std::string text;
  for (unsigned i = 0; i < count; ++i) text += (i ? " " : "") + take(clang_getTokenSpelling(parsed_->tu, tokens[i]));
  clang_disposeTokens(parsed_->tu, tokens, count);
  return text;
}

// The list is kept under the function's handle, so a body is visited for its calls only once.
// Writing to the cache from a const method works because parsed_ is a pointer, whose target is not
// const here.
const std::vector<const Decl*>& TranslationUnit::callees(const TopItem& function) const {
  auto known = parsed_->callees.find(function.handle);
  if (known != parsed_->callees.end()) return known->second;
  Uses uses{parsed_.get(), {}};
  clang_visitChildren(parsed_->itemCursors[function.handle], noteCallee, &uses);
  return parsed_->callees[function.handle] = std::move(uses.found);
}

// Unlike callees, this visits the body again on each call and returns a fresh list.
std::vector<const Decl*> TranslationUnit::uses(const TopItem& function) const {
  Uses uses{parsed_.get(), {}};
  clang_visitChildren(parsed_->itemCursors[function.handle], noteUse, &uses);
  return uses.found;
}

// The reader holds a reference to *parsed_, so it must not outlive this TranslationUnit.
StatementReader TranslationUnit::body(const TopItem& function) { return StatementReader(*parsed_, function.handle); }

}  // namespace cfront
