// Building the C tree of a statement from Clang's cursors
// (translation_unit.h).
//
// One visit of the statement's cursors makes its nodes, in the parser's
// order of children; a stack of the open nodes tells whose child a cursor
// is, and a node is finished (its operator read) when the visit leaves it.
// A statement nested deeper than the generator's trees may be is refused
// where it gets too deep, before any walk recurses into it.
// What each node keeps is read when it is made, except its position, which
// is measured when a rule first asks for it. An expression keeps only its
// expression children (the type of a cast or a sizeof is no child).
#include <deque>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>

#include <zel/support/large_stack.h>

#include "cfront/c_ast/clang_cursor.h"
#include "cfront/c_ast/operator_text.h"
#include "cfront/c_ast/parsed.h"
#include "cfront/chain_failure.h"

namespace cfront {
namespace {

Kind kindOf(CXCursorKind k) {
  switch (k) {
    case CXCursor_CompoundStmt: return Kind::Compound;
    case CXCursor_DeclStmt: return Kind::DeclStmt;
    case CXCursor_IfStmt: return Kind::If;
    case CXCursor_WhileStmt: return Kind::While;
    case CXCursor_DoStmt: return Kind::Do;
    case CXCursor_ForStmt: return Kind::For;
    case CXCursor_SwitchStmt: return Kind::Switch;
    case CXCursor_CaseStmt: return Kind::Case;
    case CXCursor_DefaultStmt: return Kind::Default;
    case CXCursor_LabelStmt: return Kind::Label;
    case CXCursor_GotoStmt:
    case CXCursor_IndirectGotoStmt: return Kind::Goto;
    case CXCursor_BreakStmt: return Kind::Break;
    case CXCursor_ContinueStmt: return Kind::Continue;
    case CXCursor_NullStmt: return Kind::Null;
    case CXCursor_ReturnStmt: return Kind::Return;
    case CXCursor_GCCAsmStmt:
    case CXCursor_MSAsmStmt: return Kind::Asm;
    case CXCursor_DeclRefExpr: return Kind::Name;
    case CXCursor_ArraySubscriptExpr: return Kind::Index;
    case CXCursor_ParenExpr: return Kind::Paren;
    case CXCursor_UnexposedExpr: return Kind::Implicit;
    case CXCursor_CStyleCastExpr: return Kind::Cast;
    case CXCursor_UnaryOperator: return Kind::Unary;
    case CXCursor_BinaryOperator: return Kind::Binary;
    case CXCursor_CompoundAssignOperator: return Kind::CompoundAssign;
    case CXCursor_CallExpr: return Kind::Call;
    case CXCursor_ConditionalOperator: return Kind::Conditional;
    case CXCursor_MemberRefExpr: return Kind::Member;
    case CXCursor_IntegerLiteral: return Kind::IntegerLiteral;
    case CXCursor_FloatingLiteral: return Kind::FloatingLiteral;
    case CXCursor_UnaryExpr: return Kind::SizeOf;
    case CXCursor_StmtExpr: return Kind::StatementExpression;
    case CXCursor_VarDecl: return Kind::Variable;
    default:
      if (clang_isExpression(k)) return Kind::OtherExpression;
      if (clang_isDeclaration(k)) return Kind::OtherDeclaration;
      return Kind::OtherStatement;
  }
}


bool isWideUnsigned(CXTypeKind k) {
  return k == CXType_UInt || k == CXType_ULong || k == CXType_ULongLong || k == CXType_UInt128;
}

bool isAddressable(CXTypeKind k) {
  return k == CXType_Pointer || k == CXType_ConstantArray || k == CXType_IncompleteArray || k == CXType_VariableArray;
}

}  // namespace

struct StatementReader::Builder : PositionSource {
  TranslationUnit::Parsed& parsed;
  std::vector<CXCursor> statements;
  // The current statement's nodes, their cursors (by Node::handle) and the
  // texts they point at.
  std::deque<Node> nodes;
  std::vector<CXCursor> cursors;
  std::deque<std::string> texts;
  std::vector<std::pair<CXCursor, Node*>> open;
  // The parser's names of its kinds, each asked once.
  std::unordered_map<int, std::string> kindNames;
  // Where the statement first nests deeper than the generator's trees may
  // (NOT_PLAIN while it does not): the visit stops there.
  std::size_t tooDeepAt = NOT_PLAIN;

  explicit Builder(TranslationUnit::Parsed& p) : parsed(p) {}

  void measureLocation(unsigned handle, std::size_t& location, bool& macro) const override {
    CXSourceLocation loc = clang_getCursorLocation(cursors[handle]);
    location = expansionOffset(loc);
    macro = inMacro(loc);
  }
  Range measureRange(unsigned handle) const override { return spanOf(cursors[handle]); }

  const char* kindName(CXCursorKind k) {
    std::string& name = kindNames[k];
    if (name.empty()) name = take(clang_getCursorKindSpelling(k));
    return name.c_str();
  }

  const char* keep(std::string text) {
    texts.push_back(std::move(text));
    return texts.back().c_str();
  }

  // What an expression's node keeps of its type, which depends on the
  // type alone.
  struct TypeFacts {
    TypeClass type;
    Precision precision;  // of a floating-point class
    bool addressable, isVoid, wrapsUnsigned, floating;
    const Record* record;
    bool recordIndirect;
  };
  // By the parser's own node of the type: the many expressions of one type
  // ask the parser once. Ordered, as the tables of parsed.h.
  std::map<const void*, TypeFacts> typeFacts;

  const TypeFacts& factsOf(CXType type) {
    auto known = typeFacts.find(type.data[0]);
    if (known != typeFacts.end()) return known->second;
    CXType canonical = clang_getCanonicalType(type);
    const TypeClass c = classify(type);
    TypeFacts f{c, c == TypeClass::Other ? Precision::Double : precisionOf(type), isAddressable(canonical.kind),
                canonical.kind == CXType_Void, isWideUnsigned(canonical.kind), isFloating(type), nullptr, false};
    f.record = parsed.recordOf(type, f.recordIndirect);
    return typeFacts.emplace(type.data[0], f).first->second;
  }

  // A call's result type, canonical, spelled once per type: the spellings
  // stay with the reader, not with one statement.
  std::map<const void*, std::string> canonicalSpellings;

  const char* canonicalSpelling(CXType type) {
    CXType canonical = clang_getCanonicalType(type);
    std::string& text = canonicalSpellings[canonical.data[0]];
    if (text.empty()) text = take(clang_getTypeSpelling(canonical));
    return text.c_str();
  }

  void readType(Node& n, CXCursor c) {
    CXType type = clang_getCursorType(c);
    const TypeFacts& f = factsOf(type);
    n.type = f.type;
    n.addressable = f.addressable;
    n.isVoid = f.isVoid;
    n.precision = f.precision;
    n.wrapsUnsigned = f.wrapsUnsigned;
    n.floating = f.floating;
    n.record = f.record;
    n.recordIndirect = f.recordIndirect;
    if (n.kind == Kind::Member) n.member = keep(take(clang_getCursorSpelling(c)));
    if (n.kind == Kind::Cast) n.typeText = keep(take(clang_getTypeSpelling(type)));
    if (n.kind == Kind::Call) n.typeText = canonicalSpelling(type);
  }

  void readVariable(Node& n, CXCursor c) {
    n.decl = parsed.declOf(c);
    CX_StorageClass sc = clang_Cursor_getStorageClass(c);
    n.storage = sc == CX_SC_Static ? Storage::Static : sc == CX_SC_Extern ? Storage::Extern : Storage::None;
    CXType type = clang_getCursorType(c);
    n.declaredType = classify(type);
    if (n.declaredType != TypeClass::Other) n.precision = precisionOf(type);
    n.record = parsed.recordOf(type, n.recordIndirect);
    n.constPointee = pointeeIsConst(type);
    if (n.declaredType == TypeClass::DoubleArray ||
        (n.record && clang_getCanonicalType(type).kind == CXType_ConstantArray))
      n.arraySize = static_cast<unsigned long long>(clang_getArraySize(clang_getCanonicalType(type)));
    n.hasInit = !clang_Cursor_isNull(clang_Cursor_getVarDeclInitializer(c));
    // An array's qualifier may sit on the array type or on its elements.
    CXType level = type;
    n.constant = clang_isConstQualifiedType(level) != 0;
    while (!n.constant && clang_getArrayElementType(level).kind != CXType_Invalid) {
      level = clang_getArrayElementType(level);
      n.constant = clang_isConstQualifiedType(level) != 0;
    }
  }

  Node* make(CXCursor c) {
    CXCursorKind k = clang_getCursorKind(c);
    nodes.emplace_back();
    Node& n = nodes.back();
    n.kind = kindOf(k);
    n.kindName = kindName(k);
    n.source = this;
    n.handle = static_cast<unsigned>(cursors.size());
    cursors.push_back(c);
    if (isExpression(n.kind)) readType(n, c);
    if (n.kind == Kind::Name) n.decl = parsed.declOf(clang_getCursorReferenced(c));
    if (n.kind == Kind::Call) {
      n.decl = parsed.declOf(calleeOf(c));
      n.arguments = static_cast<unsigned>(clang_Cursor_getNumArguments(c));
    }
    if (n.kind == Kind::Variable) readVariable(n, c);
    return &n;
  }

  // What a node leaves behind when the visit is past its children.
  void finish(Node& n) {
    if (n.kind == Kind::Unary || n.kind == Kind::Binary || n.kind == Kind::CompoundAssign) {
      std::string op = operatorOf(n, *parsed.source);
      op.copy(n.op, sizeof n.op - 1);
    }
  }

  static bool keeps(const Node& parent, CXCursorKind child) {
    if (clang_isExpression(child)) return true;
    if (isExpression(parent.kind) || parent.kind == Kind::Variable || parent.kind == Kind::OtherDeclaration)
      return false;
    return clang_isStatement(child) || clang_isDeclaration(child);
  }

  static CXChildVisitResult visit(CXCursor c, CXCursor parent, CXClientData data) {
    Builder& b = *static_cast<Builder*>(data);
    while (!clang_equalCursors(b.open.back().first, parent)) {
      b.finish(*b.open.back().second);
      b.open.pop_back();
    }
    Node& p = *b.open.back().second;
    if (p.kind == Kind::OtherDeclaration || !keeps(p, clang_getCursorKind(c))) return CXChildVisit_Continue;
    if (b.open.size() >= static_cast<std::size_t>(treeDepthLimit())) {
      b.tooDeepAt = offsetOf(c);
      return CXChildVisit_Break;
    }
    Node* n = b.make(c);
    p.append(n);
    b.open.emplace_back(c, n);
    return CXChildVisit_Recurse;
  }

  const Node& build(CXCursor statement) {
    nodes.clear();
    cursors.clear();
    texts.clear();
    Node* root = make(statement);
    open.assign(1, {statement, root});
    clang_visitChildren(statement, visit, this);
    if (tooDeepAt != NOT_PLAIN)
      refuse(tooDeepAt, "this statement nests more than " + std::to_string(treeDepthLimit()) +
                            " levels deep, the deepest tree the generator takes");
    while (!open.empty()) {
      finish(*open.back().second);
      open.pop_back();
    }
    return *root;
  }
};

StatementReader::StatementReader(TranslationUnit::Parsed& parsed, std::size_t function)
    : builder_(std::make_unique<Builder>(parsed)) {
  for (CXCursor c : children(parsed.itemCursors[function]))
    if (clang_getCursorKind(c) == CXCursor_CompoundStmt) builder_->statements = children(c);
}

StatementReader::~StatementReader() = default;
StatementReader::StatementReader(StatementReader&&) noexcept = default;

std::size_t StatementReader::size() const { return builder_->statements.size(); }

const Node& StatementReader::statement(std::size_t i) { return builder_->build(builder_->statements[i]); }

}  // namespace cfront
