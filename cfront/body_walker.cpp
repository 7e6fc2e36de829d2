// The walk of a function body (body_walker.h).
//
// Expressions of an assignment to a double are turned into ZEL trees in
// one pass over the cursors: a node of type double with an active value
// below it becomes an operator, a read of an active value becomes VAL_T,
// and every maximal part without active values becomes one passive leaf
// with its C text. A leaf's text is taken only when its parent turns out to
// be active, so the work stays linear in the size of the statement.
#include "cfront/body_walker.h"

#include <cstring>
#include <utility>

#include "cfront/c_text.h"
#include "cfront/clang_util.h"
#include "cfront/intrinsics.h"
#include "cfront/zel_text.h"

namespace cfront {

// The hash only narrows the search, since two cursors may share one; the comparison of canonical
// cursors decides. Just the stored side is canonicalised here, so the caller must pass a canonical
// cursor. The result points into signatures and is to be used while that container stays
// unchanged.
const Signature* FileState::differentiatedSignature(CXCursor canonicalFunction) const {
  auto range = differentiated.equal_range(clang_hashCursor(canonicalFunction));
  for (auto it = range.first; it != range.second; ++it)
    if (clang_equalCursors(clang_getCanonicalCursor(signatures[it->second].definition), canonicalFunction))
      return &signatures[it->second];
  return nullptr;
}

namespace {

// Keeps list free of duplicates and in the order of first use. seen maps a cursor's hash to its
// index in list, and candidates with the same hash are compared in full. The index is taken before
// push_back, when list.size() is still the position the new cursor will get.
bool noteOnce(std::unordered_multimap<unsigned, std::size_t>& seen, std::vector<CXCursor>& list, CXCursor c) {
  unsigned h = clang_hashCursor(c);
  auto range = seen.equal_range(h);
  for (auto it = range.first; it != range.second; ++it)
    if (clang_equalCursors(list[it->second], c)) return false;
  seen.emplace(h, list.size());
  list.push_back(c);
  return true;
}

}  // namespace

void FileState::notePassiveCallee(CXCursor f) { noteOnce(passiveSeen_, passiveCallees, f); }
// A global may be declared extern several times before its definition. The canonical cursor makes
// these declarations count as one; notePassiveCallee stores its cursor as it is given.
void FileState::noteGlobal(CXCursor v) { noteOnce(globalSeen_, globalsUsed, clang_getCanonicalCursor(v)); }

namespace {

// Stands for "no index" and "no offset", because 0 is a valid value of both.
constexpr std::size_t NONE = static_cast<std::size_t>(-1);

enum class VarKind { Scalar, Array, Pointer };

// One active variable of the function, parameter or local. written is set by lvalue for an
// assignment to a whole scalar, and makes finish give a scalar parameter its own copy of the
// derivative. used is set wherever the variable's name goes into generated text, and decides
// whether finish adds the "(void)" line.
struct Var {
  std::string name;
  VarKind kind = VarKind::Scalar;
  bool param = false;
  bool constPointee = false;
  bool written = false;
  bool used = false;
  // For locals: the edit and the text piece that declare the derivative
  // object, where "(void) d_v;" goes when nothing uses it.
  std::size_t edit = NONE, piece = NONE;
};

// What an expression became: an active tree (zel) or a passive part whose
// text is taken only when needed (cursor).
struct Tree {
  bool active = false;
  int zel = -1;  // the tree's node (Walker::z_) when active
  // Lets plain() hand the value on by its own name instead of copying it into a temporary.
  std::string plainName;  // set when zel is one VAL_T of that name
  std::string text;       // a passive part's C text when it is not the
                          // source's (a call taken out into ad_cN)
  CXCursor cursor;
};

// The pieces of one statement's edit being built: declarations of the
// hoisted temporaries go first, inside braces of their own.
struct Emission {
  // Each declaration added here ends with "; ", because appendTo puts the first piece directly
  // behind this text.
  std::string decls;
  std::vector<Piece> pieces;

  // Joins consecutive C text into one piece with a blank between. A text that follows a block
  // starts a new piece with a leading blank, so that it does not run into whatever the block is
  // replaced by.
  void text(const std::string& t) {
    if (!pieces.empty() && pieces.back().kind == Piece::Kind::Text) {
      std::string& last = pieces.back().text;
      if (!last.empty() && last.back() != ' ') last += ' ';
      last += t;
      return;
    }
    Piece p;
    p.text = pieces.empty() ? t : " " + t;
    pieces.push_back(std::move(p));
  }
  // Refers to a statement by its index in FileState::statements. A blank is put before the block
  // unless it is the first piece; after another block that blank needs a text piece of its own.
  void block(std::size_t statement) {
    if (!pieces.empty() && pieces.back().kind == Piece::Kind::Text) {
      pieces.back().text += " ";
    } else if (!pieces.empty()) {
      Piece blank;
      blank.text = " ";
      pieces.push_back(std::move(blank));
    }
    Piece p;
    p.kind = Piece::Kind::Block;
    p.statement = statement;
    pieces.push_back(std::move(p));
  }
  // Moves the pieces out, so an Emission can be used once. With declarations the result is one
  // compound statement, which still fits where the source had a single statement, as in an if
  // without braces. With decls "double ad_r0; ", one block and the text "return ad_r0;", out
  // receives "{ double ad_r0; ", the block and " return ad_r0; }".
  void appendTo(std::vector<Piece>& out) {
    bool braces = !decls.empty();
    if (braces) {
      // The opening brace starts a new piece even after a text piece. finish may later append
      // "(void) d_v;" to the piece that declares v, and that text must stay outside these braces.
      Piece open;
      open.text = "{ " + decls;
      out.push_back(std::move(open));
    }
    for (Piece& p : pieces) {
      if (p.kind == Piece::Kind::Text && !out.empty() && out.back().kind == Piece::Kind::Text)
        out.back().text += p.text;
      else
        out.push_back(std::move(p));
    }
    if (braces) {
      if (!out.empty() && out.back().kind == Piece::Kind::Text) {
        out.back().text += " }";
      } else {
        Piece close;
        close.text = " }";
        out.push_back(std::move(close));
      }
    }
  }
};

std::string kindName(CXCursor c) { return take(clang_getCursorKindSpelling(clang_getCursorKind(c))); }

// Rewrites one function. Statements are walked in source order; those that touch active values
// leave an Edit in fn_.edits and their trees in file_.statements, the others stay as they are once
// scan has accepted them. vars_ and varAt_ live for the whole body, while spans_, kids_ and z_
// belong to the current statement.
class Walker {
 public:
  Walker(FileState& file, const Signature& sig, Function& fn) : file_(file), src_(file.source), sig_(sig), fn_(fn) {}

  void run() {
    fn_.name = sig_.name;
    fn_.returnsDouble = sig_.returnsDouble;
    fn_.bodyBegin = sig_.bodyBegin;
    fn_.bodyEnd = sig_.bodyEnd;
    // Parameters must be known before the body is walked: varOf keeps its answer for a parameter,
    // so a reference met earlier would stay passive for the rest of the function. finish comes
    // last, because it reads the used and written flags that the whole body has set.
    declareParams();
    CXCursor body = bodyOf(sig_.definition);
    for (CXCursor c : children(body)) statement(c);
    finish();
  }

 private:
  FileState& file_;
  const std::string& src_;
  const Signature& sig_;
  Function& fn_;
  std::vector<Var> vars_;
  // A declaration is identified by its place, not its name, so an inner x that hides an outer x
  // has an entry of its own.
  std::unordered_map<std::size_t, std::size_t> varAt_;  // decl offset -> vars_
  bool returnUsed_ = false;
  // Extents and children of the current statement's expressions, each
  // asked of libclang once (keyed by the expression's node).
  std::unordered_map<const void*, Span> spans_;
  std::unordered_map<const void*, std::vector<CXCursor>> kids_;

  // The cache key data[1] is the node of an expression or statement. For other cursors, such as
  // declarations, it does not identify the node, so their extent is asked for directly.
  Span span(CXCursor c) {
    CXCursorKind k = clang_getCursorKind(c);
    if (!clang_isExpression(k) && !clang_isStatement(k)) return cfront::spanOf(c);
    auto it = spans_.find(c.data[1]);
    if (it != spans_.end()) return it->second;
    Span s = cfront::spanOf(c);
    spans_.emplace(c.data[1], s);
    return s;
  }

  // The key of a cursor's node: the statement or expression for those,
  // the declaration for a declaration.
  static const void* keyOf(CXCursor c) { return clang_isDeclaration(clang_getCursorKind(c)) ? c.data[0] : c.data[1]; }

  // The reference stays valid until the next statement: the table's
  // entries do not move when it grows.
  const std::vector<CXCursor>& kids(CXCursor c) {
    // An expression that noteChild has met is answered from the table, even when it has no
    // children. Others are asked of libclang here and then kept.
    const void* key = keyOf(c);
    auto it = kids_.find(key);
    if (it != kids_.end()) return it->second;
    std::vector<CXCursor>& out = kids_[key];
    out = cfront::exprChildren(c);
    return out;
  }


  // One visit of a simple statement notes the children of all its
  // expressions, instead of one visit per expression.
  static CXChildVisitResult noteChild(CXCursor c, CXCursor parent, CXClientData data) {
    // libclang visits children in source order, so the operands of a node are appended left to
    // right. An expression under a declaration, such as an initialiser, gets its own entry but is
    // not listed under the declaration. The empty entry of a leaf matters: it tells kids and scan
    // that the node has been visited. Visiting the same subtree twice would list its children
    // twice.
    Walker& w = *static_cast<Walker*>(data);
    CXCursorKind pk = clang_getCursorKind(parent);
    CXCursorKind k = clang_getCursorKind(c);
    if (clang_isExpression(pk) || clang_isStatement(pk)) {
      if (clang_isExpression(k)) w.kids_[keyOf(parent)].push_back(c);
    }
    // Every expression gets its entry, those without children too.
    if (clang_isExpression(k)) w.kids_[keyOf(c)];
    return CXChildVisit_Recurse;
  }

  // Removes parentheses and also implicit conversions, which libclang shows as UnexposedExpr, so
  // that (u)[i] and u[i] look alike to the callers. Written casts stay. A node without exactly one
  // child ends the descent, since there would be no single operand to go on with.
  CXCursor stripParens(CXCursor e) {
    for (;;) {
      CXCursorKind k = clang_getCursorKind(e);
      if (k != CXCursor_ParenExpr && k != CXCursor_UnexposedExpr) return e;
      const std::vector<CXCursor>& k1 = kids(e);
      if (k1.size() != 1) return e;
      e = k1[0];
    }
  }

  // Unlike stripParens this keeps parentheses: textOf and leafText cut the text of what remains,
  // and "(a)" must not be shortened to "a".
  CXCursor stripImplicit(CXCursor e) {
    for (;;) {
      if (clang_getCursorKind(e) != CXCursor_UnexposedExpr) return e;
      const std::vector<CXCursor>& k1 = kids(e);
      if (k1.size() != 1) return e;
      e = k1[0];
    }
  }

  std::string deriv(const std::string& name) const { return file_.derivPrefix + name; }
  std::string returnName() const { return deriv("return"); }
  std::string seedName(const std::string& name) const { return "ad_seed_" + name; }
  // The kinds share one counter, which belongs to the file and not to the function. After ad_t0
  // the next value temporary is therefore ad_c1, and two functions of a file do not reuse a
  // number.
  std::string fresh(const char* kind) { return std::string("ad_") + kind + std::to_string(file_.counter++); }

  static CXCursor bodyOf(CXCursor f) {
    for (CXCursor c : children(f))
      if (clang_getCursorKind(c) == CXCursor_CompoundStmt) return c;
    return clang_getNullCursor();
  }

  void checkReserved(const std::string& name, std::size_t at) {
    if (name.compare(0, 3, "ad_") == 0)
      refuse(at, "the name '" + name + "' begins with ad_, which is reserved for the run-time library and the "
                 "generated names");
  }

  // ---- variables ----

  std::size_t addVar(CXCursor decl, Var v) {
    // Returns an index, because push_back may move the elements of vars_. For the same reason a
    // pointer obtained from varOf must not be kept across a call of addVar.
    checkReserved(v.name, offsetOf(decl));
    vars_.push_back(std::move(v));
    varAt_[offsetOf(decl)] = vars_.size() - 1;
    return vars_.size() - 1;
  }

  // The active variable a declaration reference names, or nullptr (a
  // global, an integer, a function).
  Var* varOf(CXCursor ref) {
    CXCursor decl = clang_getCursorReferenced(ref);
    if (clang_Cursor_isNull(decl)) return nullptr;
    CXCursorKind k = clang_getCursorKind(decl);
    if (k != CXCursor_ParmDecl && k != CXCursor_VarDecl) return nullptr;
    // The same declaration is met again and again: its answer is kept by
    // its node (declarations come before their uses, so it is final).
    auto known = varOfDecl_.find(decl.data[0]);
    if (known != varOfDecl_.end()) return known->second == NONE ? nullptr : &vars_[known->second];
    std::size_t index = NONE;
    // varAt_ is keyed by offset alone, and a declaration in an included header can have the same
    // offset as a local of the source. The file is therefore checked before the lookup, and for
    // variables the linkage too.
    if (clang_Location_isFromMainFile(clang_getCursorLocation(decl)) &&
        (k == CXCursor_ParmDecl || clang_getCursorLinkage(decl) == CXLinkage_NoLinkage)) {
      auto it = varAt_.find(offsetOf(decl));
      if (it != varAt_.end()) index = it->second;
    }
    // A local that has no entry is not remembered as passive. An array's initialiser list is
    // scanned before declaration() adds the array, so a reference in it finds nothing yet; a
    // stored NONE would hide the array from the statements that follow.
    if (index != NONE || k == CXCursor_ParmDecl || clang_getCursorLinkage(decl) != CXLinkage_NoLinkage)
      varOfDecl_.emplace(decl.data[0], index);
    return index == NONE ? nullptr : &vars_[index];
  }
  std::unordered_map<const void*, std::size_t> varOfDecl_;

  bool isGlobalVar(CXCursor ref) {
    CXCursor decl = clang_getCursorReferenced(ref);
    if (clang_Cursor_isNull(decl) || clang_getCursorKind(decl) != CXCursor_VarDecl) return false;
    // Linkage decides, not the place of the declaration: a static at file scope has internal
    // linkage and counts as global, an extern declared inside a function does too, and a static
    // local has no linkage and does not.
    return clang_getCursorLinkage(decl) != CXLinkage_NoLinkage;
  }

  // Passive parameters get no Var. varOf then answers nullptr for them, and their uses stay plain
  // C text. They may be unnamed, in which case there is no name to check.
  void declareParams() {
    for (const Param& p : sig_.params) {
      if (p.kind == ParamKind::Passive) {
        if (!p.name.empty()) checkReserved(p.name, offsetOf(p.decl));
        continue;
      }
      Var v;
      v.name = p.name;
      v.param = true;
      v.kind = p.kind == ParamKind::Scalar ? VarKind::Scalar : VarKind::Pointer;
      v.constPointee = p.constPointee;
      addVar(p.decl, v);
    }
  }

  // ---- statements ----

  void statement(CXCursor c) {
    // The tables are keyed by the nodes of one statement, and tree indices refer to z_, so nothing
    // from them may be kept across a call of statement. This is why the compound, if, loop and
    // switch branches walk vectors of their own from children() instead of a reference from
    // kids().
    spans_.clear();
    kids_.clear();
    z_.clear();
    CXCursorKind k = clang_getCursorKind(c);
    // Statements that contain other statements are left out, because their parts come back here
    // one by one. Noting the whole subtree at each level would repeat the work once per nesting
    // depth.
    if (k != CXCursor_CompoundStmt && k != CXCursor_IfStmt && k != CXCursor_WhileStmt && k != CXCursor_DoStmt &&
        k != CXCursor_ForStmt && k != CXCursor_SwitchStmt && k != CXCursor_CaseStmt && k != CXCursor_DefaultStmt &&
        k != CXCursor_LabelStmt)
      clang_visitChildren(c, noteChild, this);
    switch (k) {
      case CXCursor_CompoundStmt:
        for (CXCursor s : children(c)) statement(s);
        return;
      case CXCursor_DeclStmt:
        declaration(c);
        return;
      case CXCursor_IfStmt:
      case CXCursor_WhileStmt:
      case CXCursor_DoStmt:
      case CXCursor_SwitchStmt:
      case CXCursor_CaseStmt:
      case CXCursor_DefaultStmt:
      case CXCursor_LabelStmt:
        controlled(c, k);
        return;
      case CXCursor_ForStmt:
        forStatement(c);
        return;
      case CXCursor_GotoStmt:
      case CXCursor_IndirectGotoStmt:
        // There is no break after this call: the switch relies on refuse not returning.
        refuse(offsetOf(c), "goto is not supported");
      case CXCursor_BreakStmt:
      case CXCursor_ContinueStmt:
      case CXCursor_NullStmt:
        return;
      case CXCursor_ReturnStmt:
        returnStatement(c);
        return;
      case CXCursor_GCCAsmStmt:
      case CXCursor_MSAsmStmt:
        refuse(offsetOf(c), "inline assembly is not supported");
      default:
        break;
    }
    if (clang_isExpression(k)) {
      expressionStatement(c);
      return;
    }
    refuse(offsetOf(c), "this statement is not supported (" + kindName(c) + ")");
  }

  // The children of if, while, do, switch, case, default and labels: the
  // condition (or case value) is checked, the statements walked.
  void controlled(CXCursor c, CXCursorKind k) {
    // libclang lists the parts in source order. if, while and switch have the condition first and
    // do has it last. A case has its value first and the statement last, and the GNU range "case 1
    // ... 3:" has two values, so for a case everything before the last child counts as a value.
    // default and labels have no condition, and their children are walked as statements.
    std::vector<CXCursor> kids = children(c);
    for (std::size_t i = 0; i < kids.size(); ++i) {
      bool condition = false;
      if (k == CXCursor_IfStmt || k == CXCursor_WhileStmt || k == CXCursor_SwitchStmt) condition = i == 0;
      if (k == CXCursor_DoStmt) condition = i + 1 == kids.size();
      if (k == CXCursor_CaseStmt) condition = i + 1 < kids.size();
      if (condition)
        scan(kids[i], false, k == CXCursor_CaseStmt ? "a case label" : "a condition");
      else
        statement(kids[i]);
    }
  }

  void forStatement(CXCursor c) {
    // An omitted part of the header has no child, so a position does not tell the initialisation
    // from the condition or the step. That does not matter here: the last child is the body, and
    // what comes before it is checked in the same way.
    std::vector<CXCursor> kids = children(c);
    for (std::size_t i = 0; i + 1 < kids.size(); ++i) {
      CXCursor part = kids[i];
      if (clang_getCursorKind(part) == CXCursor_DeclStmt) {
        for (CXCursor d : children(part)) {
          if (clang_getCursorKind(d) != CXCursor_VarDecl) continue;
          checkReserved(take(clang_getCursorSpelling(d)), offsetOf(d));
          // Only types classed as Other or Record may be declared here. Their initialiser is still
          // scanned, since it too could write a double or call a differentiated function.
          TypeClass t = classify(clang_getCursorType(d));
          if (t != TypeClass::Other && t != TypeClass::Record)
            refuse(offsetOf(d), "a double declared in a for header is not supported: declare it before the loop");
          CXCursor init = clang_Cursor_getVarDeclInitializer(d);
          if (!clang_Cursor_isNull(init)) scan(init, false, "a for header");
        }
      } else {
        scan(part, false, "a for header");
      }
    }
    if (!kids.empty()) statement(kids.back());
  }

  // The end of a statement whose last expression is e: just past its ';'.
  std::size_t statementEnd(CXCursor e, std::size_t at) {
    // Some extents already include the semicolon; for the others pastSemicolon looks for it from
    // the end of the extent. The test s.end > 0 keeps the index s.end - 1 from wrapping around.
    Span s = span(e);
    if (s.end > 0 && s.end <= src_.size() && src_[s.end - 1] == ';') return s.end;
    std::size_t end = pastSemicolon(src_, s.end);
    if (end == std::string::npos)
      refuse(at, "the end of this statement comes from a macro argument; write the statement without the macro");
    return end;
  }

  // The edit covers the source from begin up to, but not including, end. Edits are appended as the
  // walk meets the statements, which keeps them in source order.
  void addEdit(std::size_t begin, std::size_t end, Emission& e) {
    Edit edit;
    edit.begin = begin;
    edit.end = end;
    e.appendTo(edit.pieces);
    fn_.edits.push_back(std::move(edit));
  }

  // The outermost operator decides. An assignment, ++ or -- on a double and a call of a
  // differentiated function are rewritten; the rest, such as i = 3 or x == y as a statement, is
  // handed to scan and stays as written.
  void expressionStatement(CXCursor c) {
    CXCursor e = stripParens(c);
    CXCursorKind k = clang_getCursorKind(e);
    if (k == CXCursor_BinaryOperator || k == CXCursor_CompoundAssignOperator) {
      const std::vector<CXCursor>& kids = this->kids(e);
      if (kids.size() == 2 && isDouble(clang_getCursorType(kids[0]))) {
        std::string op = binaryOperator(kids[0], kids[1]);
        // An operator that comes from a macro leaves a name or nothing as its text, and neither
        // passes isOperator. Whether it assigns is then unknown, so the statement cannot be passed
        // on to scan as harmless.
        if (!isOperator(op)) refuse(offsetOf(c), "an operator on doubles written through a macro is not supported");
        if (isAssignment(op)) {
          assignment(c, kids[0], op, &kids[1]);
          return;
        }
      }
    } else if (k == CXCursor_UnaryOperator) {
      const std::vector<CXCursor>& kids = this->kids(e);
      if (kids.size() == 1 && isDouble(clang_getCursorType(kids[0]))) {
        std::string op = unaryOperator(e, kids[0]);
        if (!isOperator(op)) refuse(offsetOf(c), "an operator on doubles written through a macro is not supported");
        if (op == "++" || op == "--") {
          assignment(c, kids[0], op, nullptr);
          return;
        }
      }
    } else if (k == CXCursor_CallExpr) {
      const Signature* callee = file_.differentiatedSignature(calleeOf(e));
      if (callee) {
        callStatement(c, e, *callee);
        return;
      }
    }
    scan(c, false, "an expression statement");
  }

  void refuseMacro(CXCursor c, const char* what) {
    // A statement's location is its first byte.
    if (inMacro(clang_getCursorLocation(c)))
      refuse(offsetOf(c), std::string(what) + " inside a macro expansion is not supported");
  }

  // The forms are reduced to a plain assignment: x++ becomes x = x + 1.0 and x *= y becomes x = x
  // * y. rhs is null for ++ and -- and must be given for the other operators.
  void assignment(CXCursor stmt, CXCursor lhs, const std::string& op, const CXCursor* rhs) {
    refuseMacro(stmt, "an assignment to a double");
    std::size_t begin = span(stmt).begin;
    std::size_t end = statementEnd(stmt, offsetOf(stmt));
    Emission em;
    // The target comes before the right side, so that a call in its index is emitted first. In
    // u[f(i)] += y, with the counter at 0, the target becomes u[ad_c0]; the tree names it twice,
    // yet f runs once.
    std::string target = lvalue(lhs, em);
    int right = -1;
    if (op == "++" || op == "--") {
      right = node(op == "++" ? "ADD_T" : "SUB_T", leaf(zelVal(target)), leaf(zelConst("1.0")));
    } else {
      Tree r = expression(*rhs, em);
      int rz = zel(r);
      // The first character of a compound operator is its arithmetic: "*=" gives "*" and so MUL_T.
      // For a double on the left C allows only +=, -=, *= and /= besides =, and operatorNode knows
      // those four characters.
      if (op == "=")
        right = rz;
      else
        right = node(operatorNode(op.substr(0, 1)), leaf(zelVal(target)), rz);
    }
    em.block(addStatement(node("ASSGN_T", leaf(zelVal(target)), right)));
    addEdit(begin, end, em);
  }

  void callStatement(CXCursor stmt, CXCursor call, const Signature& callee) {
    refuseMacro(stmt, "a call of a differentiated function");
    std::size_t begin = span(stmt).begin;
    std::size_t end = statementEnd(stmt, offsetOf(stmt));
    Emission em;
    std::string args = callArguments(call, callee, em);
    // The value of the call is dropped, but the derivative function still takes an object for the
    // derivative of its result as last argument. A temporary of ad_GRAD_MAX doubles serves for
    // that. When there are no other arguments it stands alone, without a comma.
    if (callee.returnsDouble) {
      std::string d = deriv(fresh("c"));
      em.decls += "double " + d + "[ad_GRAD_MAX]; ";
      args += args.empty() ? d : ", " + d;
    }
    em.text(callee.name + "_d(" + args + ");");
    addEdit(begin, end, em);
  }

  void returnStatement(CXCursor c) {
    const std::vector<CXCursor>& kids = this->kids(c);
    // A return without a double value needs no rewriting, but its expression is still checked.
    if (!sig_.returnsDouble || kids.empty()) {
      for (CXCursor k : kids) scan(k, false, "a return statement");
      return;
    }
    refuseMacro(c, "a return of a double");
    std::size_t begin = span(c).begin;
    std::size_t end = statementEnd(c, offsetOf(c));
    Emission em;
    // The value goes into a temporary ad_rN, while its derivative is bound to returnName(), the
    // object named in the function's header. No local derivative array is needed: the ZEL
    // assignment fills the caller's object, and the return that follows delivers the value.
    std::string r = fresh("r");
    fn_.names[r] = ActiveRef{r, returnName()};
    returnUsed_ = true;
    em.decls += "double " + r + "; ";
    Tree t = expression(kids[0], em);
    em.block(addStatement(node("ASSGN_T", leaf(zelVal(r)), zel(t))));
    em.text("return " + r + ";");
    addEdit(begin, end, em);
  }

  // ---- declarations ----

  void declaration(CXCursor c) {
    // Two passes: the first checks the declarators and scans the initialisers of the types that
    // stay C; the second runs only if a double was found, and replaces the whole declaration. A
    // declaration without doubles therefore produces no edit.
    std::vector<CXCursor> decls;
    bool active = false;
    for (CXCursor d : children(c)) {
      if (clang_getCursorKind(d) != CXCursor_VarDecl) continue;
      decls.push_back(d);
      std::string name = take(clang_getCursorSpelling(d));
      std::size_t at = offsetOf(d);
      checkReserved(name, at);
      switch (classify(clang_getCursorType(d))) {
        case TypeClass::Double:
        case TypeClass::DoubleArray:
          if (clang_Cursor_getStorageClass(d) == CX_SC_Static || clang_Cursor_getStorageClass(d) == CX_SC_Extern)
            refuse(at, "a static or extern double inside a function is not supported ('" + name + "')");
          active = true;
          break;
        case TypeClass::DoubleArrayVariable:
          refuse(at, "a variable-length array of doubles is not supported ('" + name + "')");
        case TypeClass::DoubleArrayMulti:
          refuse(at, "arrays of more than one dimension are not supported ('" + name + "')");
        case TypeClass::Float:
        case TypeClass::PointerToFloat:
          refuse(at, "float and long double are not supported, only double ('" + name + "')");
        case TypeClass::PointerToDouble:
          refuse(at, "a local pointer to double is not supported ('" + name + "'): index the array itself");
        case TypeClass::PointerToPointer:
          refuse(at, "pointers to pointers are not supported ('" + name + "')");
        default: {
          CXCursor init = clang_Cursor_getVarDeclInitializer(d);
          if (!clang_Cursor_isNull(init)) scan(init, false, "an initialiser");
        }
      }
    }
    if (!active) return;
    refuseMacro(c, "a declaration of a double");
    Span s = span(c);
    std::size_t end = s.end;
    if (!(end > 0 && src_[end - 1] == ';')) end = statementEnd(c, s.begin);
    Edit edit;
    edit.begin = s.begin;
    edit.end = end;
    std::size_t editIndex = fn_.edits.size();
    // The index is fixed now because each Var stores it, and finish goes back to the edit through
    // it. The finished edit is moved into this place after the loop.
    fn_.edits.push_back(Edit());  // its place, so that edits stay in source order
    bool first = true;
    // The declarators are handled strictly in order, each one added to vars_ before the next is
    // looked at. In "double x = a, y = x;" the initialiser of y thus already finds x as an active
    // variable.
    for (CXCursor d : decls) {
      std::string name = take(clang_getCursorSpelling(d));
      CXType type = clang_getCursorType(d);
      bool array = classify(type) == TypeClass::DoubleArray;
      Var v;
      v.name = name;
      v.kind = array ? VarKind::Array : VarKind::Scalar;
      CXCursor init = clang_Cursor_getVarDeclInitializer(d);
      std::string text = first ? "" : " ";
      first = false;
      if (array) {
        // The size comes from the canonical type, not from the text, so macros, typedefs and sizes
        // implied by the initialiser list end up as a number. With N defined as 4 and the prefix
        // d_, "double u[N];" becomes "double u[4]; double d_u[4 * ad_GRAD_MAX] = {0};".
        std::string size = std::to_string(clang_getArraySize(clang_getCanonicalType(type)));
        text += "double " + name + "[" + size + "]";
        if (!clang_Cursor_isNull(init)) {
          if (scan(init, false, "an initialiser list"))
            refuse(offsetOf(init), "an initialiser list with active values is not supported: assign the elements "
                                   "one by one");
          Span is = span(init);
          text += " = " + oneLine(src_, is.begin, is.end);
        }
        text += "; double " + deriv(name) + "[" + size + " * ad_GRAD_MAX] = {0};";
      } else {
        text += "double " + name + "; double " + deriv(name) + "[ad_GRAD_MAX] = {0};";
      }
      appendText(edit.pieces, text);
      v.edit = editIndex;
      // Recorded directly after appendText, when the last piece is the one that holds this
      // declaration. Pieces added later for an initialiser would give another index.
      v.piece = edit.pieces.size() - 1;
      std::size_t index = addVar(d, v);
      // A scalar's initialiser is split off into an assignment of its own, because the derivative
      // must be computed along with the value. The variable is already in vars_, and valueName
      // needs its index.
      if (!array && !clang_Cursor_isNull(init)) {
        Emission em;
        Tree t = expression(init, em);
        em.block(addStatement(node("ASSGN_T", leaf(zelVal(valueName(index))), zel(t))));
        appendText(edit.pieces, " ");
        em.appendTo(edit.pieces);
      }
    }
    fn_.edits[editIndex] = std::move(edit);
  }

  static void appendText(std::vector<Piece>& pieces, const std::string& text) {
    if (!pieces.empty() && pieces.back().kind == Piece::Kind::Text) {
      pieces.back().text += text;
      return;
    }
    Piece p;
    p.text = text;
    pieces.push_back(std::move(p));
  }

  // ---- names of active values ----

  std::string valueName(std::size_t index) {
    // Marks the variable as used and registers it once. Two variables of the same name in
    // different scopes share the entry, which is correct because its value and derivative texts
    // depend on the name alone.
    Var& v = vars_[index];
    v.used = true;
    if (fn_.names.find(v.name) == fn_.names.end()) fn_.names.emplace(v.name, ActiveRef{v.name, deriv(v.name)});
    return v.name;
  }

  // The element is named by the text of its index, so u[i] and u[0 + i] are two entries. With the
  // prefix d_, u[0] has the derivative d_u, u[i] has (d_u + i * ad_GRAD_MAX) and u[i + 1] has (d_u
  // + (i + 1) * ad_GRAD_MAX); without the inner parentheses the last would scale only the 1.
  std::string elementName(Var& v, const std::string& index, std::size_t at) {
    v.used = true;
    std::string name = v.name + "[" + index + "]";
    checkAttribute(name, at);
    auto it = fn_.names.find(name);
    if (it == fn_.names.end()) {
      std::string d = deriv(v.name);
      std::string ref = index == "0" ? d : "(" + d + " + " + parenthesised(index) + " * ad_GRAD_MAX)";
      fn_.names.emplace(name, ActiveRef{name, ref});
    }
    return name;
  }

  static std::string parenthesised(const std::string& text) {
    if (isIdentifier(text) || isNumber(text)) return text;
    return "(" + text + ")";
  }

  // The ZEL name of the active value an expression reads or writes, or ""
  // when it is not one (a global, an integer, ...).
  // With em, an index that is one call of a passive function is taken
  // out into a temporary first (u[wrap(i, n)] becomes u[ad_c3]).
  std::string activeName(CXCursor e, Emission* em = nullptr) {
    // An empty result means the expression is not an active value and the caller treats it as
    // passive or refuses it. A non-empty one is registered in fn_.names, with its variable marked
    // as used.
    CXCursor s = stripParens(e);
    switch (clang_getCursorKind(s)) {
      case CXCursor_DeclRefExpr: {
        Var* v = varOf(s);
        if (!v || v->kind != VarKind::Scalar) return "";
        return valueName(static_cast<std::size_t>(v - vars_.data()));
      }
      case CXCursor_ArraySubscriptExpr: {
        const std::vector<CXCursor>& kids = this->kids(s);
        if (kids.size() != 2) return "";
        // C allows i[u] as well as u[i]. The type of the first operand tells which of the two is
        // the array: in 2[u] it is an int, so base is 1 and the index is operand 0.
        CXTypeKind first = clang_getCanonicalType(clang_getCursorType(kids[0])).kind;
        bool firstIsBase = first == CXType_Pointer || first == CXType_ConstantArray ||
                           first == CXType_IncompleteArray || first == CXType_VariableArray;
        int base = firstIsBase ? 0 : 1;
        CXCursor b = stripParens(kids[base]);
        CXCursor index = kids[1 - base];
        CXCursor indexCall = stripParens(index);
        // A scan in an active statement refuses a call like this one. The scan is therefore put
        // off until the base is known: for an active array the call is taken out, and for another
        // base the index is scanned after all.
        bool callIndex = em && clang_getCursorKind(indexCall) == CXCursor_CallExpr && isPlainCall(indexCall);
        if (!callIndex) scan(index, true, "an index");
        if (clang_getCursorKind(b) != CXCursor_DeclRefExpr) {
          if (callIndex) scan(index, true, "an index");
          if (scan(b, true, "an array")) refuse(offsetOf(s), "pointer arithmetic on an active array is not "
                                                            "supported: index the array itself");
          return "";
        }
        Var* v = varOf(b);
        if (!v) {
          if (callIndex) scan(index, true, "an index");
          scan(b, true, "an array");  // notes a global array for the preamble
          return "";
        }
        std::string indexText = callIndex ? takenOut(indexCall, *em).text : textOf(index);
        return elementName(*v, indexText, offsetOf(index));
      }
      case CXCursor_UnaryOperator: {
        const std::vector<CXCursor>& kids = this->kids(s);
        if (kids.size() != 1 || unaryOperator(s, kids[0]) != "*") return "";
        CXCursor b = stripParens(kids[0]);
        if (clang_getCursorKind(b) != CXCursor_DeclRefExpr) {
          if (scan(b, true, "a pointer"))
            refuse(offsetOf(s), "pointer arithmetic on an active array is not supported: index the array itself");
          return "";
        }
        // *p is treated as p[0], so both spellings share one name and one derivative text.
        Var* v = varOf(b);
        if (!v) return "";
        return elementName(*v, "0", offsetOf(s));
      }
      default:
        return "";
    }
  }

  // The left side of an assignment to a double.
  std::string lvalue(CXCursor lhs, Emission& em) {
    CXCursor s = stripParens(lhs);
    CXCursorKind k = clang_getCursorKind(s);
    if (k == CXCursor_MemberRefExpr)
      refuse(offsetOf(s), "structs and unions are not supported in active code (an assignment to a member)");
    if (k == CXCursor_DeclRefExpr && isGlobalVar(s))
      refuse(offsetOf(s), "writing the global variable '" + take(clang_getCursorSpelling(s)) + "' is not supported");
    std::string name = activeName(s, &em);
    if (name.empty()) refuse(offsetOf(s), "this assignment to a double is not supported: its target is not a "
                                          "double variable or an element of a double array");
    // Only an assignment to the scalar itself counts as written. Writing u[i] changes the array
    // behind the pointer, and its derivative object is the one the caller passed, so no copy is
    // wanted.
    if (k == CXCursor_DeclRefExpr) {
      Var* v = varOf(s);
      if (v) v->written = true;
    }
    return name;
  }

  // ---- expressions ----

  std::size_t addStatement(std::string zel) {
    // The returned index is stored in a Block piece. It counts the statements of the whole file,
    // across functions, so entries must not be removed or reordered once a block refers to them.
    file_.statements.push_back(std::move(zel));
    return file_.statements.size() - 1;
  }

  // The trees of the current statement as nodes, written out once: an
  // expression of many operators stays linear to build.
  struct ZNode {
    const char* type = nullptr;  // nullptr: a leaf, whose text is text
    std::string text;
    // Indices into z_, since pointers would break when the vector grows. A b of -1 marks a node
    // with one operand, such as MINUS_T. Operands are created before the node that refers to them.
    int a = -1, b = -1;
  };
  std::vector<ZNode> z_;

  int leaf(std::string text) {
    ZNode n;
    n.text = std::move(text);
    z_.push_back(std::move(n));
    return static_cast<int>(z_.size()) - 1;
  }

  int node(const char* type, int a, int b = -1) {
    ZNode n;
    n.type = type;
    n.a = a;
    n.b = b;
    z_.push_back(std::move(n));
    return static_cast<int>(z_.size()) - 1;
  }

  // Writes operands after the node's type, left before right. For x + y * z, with X, Y and Z
  // standing for the leaf texts, the result is "[ ADD_T X [ MUL_T Y Z ] ]". The recursion is as
  // deep as the tree.
  void write(int n, std::string& out) const {
    const ZNode& z = z_[n];
    if (!z.type) {
      out += z.text;
      return;
    }
    out += "[ ";
    out += z.type;
    out += ' ';
    write(z.a, out);
    if (z.b >= 0) {
      out += ' ';
      write(z.b, out);
    }
    out += " ]";
  }

  std::size_t addStatement(int tree) {
    std::string out;
    write(tree, out);
    return addStatement(std::move(out));
  }

  // The ZEL tree of a part: active trees as they are, a passive part as
  // one leaf.
  // The C text of a part as one line.
  std::string textOf(CXCursor c) {
    // A name or a literal written directly in the file is cut out by reading one token from its
    // first byte, which spares libclang the extent. If the place is in a macro or no token is
    // found, the text of the full extent is used instead.
    CXCursor inner = stripImplicit(c);
    CXCursorKind k = clang_getCursorKind(inner);
    if (k == CXCursor_DeclRefExpr || k == CXCursor_IntegerLiteral || k == CXCursor_FloatingLiteral) {
      std::size_t b = plainBegin(inner);
      if (b != NONE) {
        std::size_t e = k == CXCursor_DeclRefExpr ? identifierEnd(src_, b) : numberEnd(src_, b);
        if (e > b) return src_.substr(b, e - b);
      }
    }
    Span s = span(c);
    return oneLine(src_, s.begin, s.end);
  }

  // A passive part becomes a leaf only at this point, when its parent has turned out to need it.
  // The leaf goes into z_, so the result is good for the current statement only.
  int zel(const Tree& t) {
    if (t.active) return t.zel;
    if (!t.text.empty()) return leaf(zelVar(t.text));
    return leaf(leafText(t));
  }

  std::string leafText(const Tree& t) {
    CXCursor inner = stripImplicit(t.cursor);
    CXCursorKind k = clang_getCursorKind(inner);
    std::string text = textOf(t.cursor);
    if (text.empty())
      refuse(offsetOf(t.cursor), "a part of this statement comes from a macro argument; write it without the macro");
    checkAttribute(text, offsetOf(t.cursor));
    // The cursor kind alone is not enough: a literal that comes from a macro has the macro's name
    // as its text. With PI defined as 3.14 the kind is a floating literal but the text is "PI",
    // which goes out as a variable and not as a constant. text[0] exists, because an empty text
    // was refused above.
    bool literal = (k == CXCursor_IntegerLiteral || k == CXCursor_FloatingLiteral) &&
                   ((text[0] >= '0' && text[0] <= '9') || text[0] == '.');
    if (literal) return zelConst(text);
    return zelVar(text);
  }

  Tree passive(CXCursor e) {
    Tree t;
    t.cursor = e;
    return t;
  }

  Tree activeVal(const std::string& name, CXCursor e) {
    Tree t;
    t.active = true;
    t.zel = leaf(zelVal(name));
    t.plainName = name;
    t.cursor = e;
    return t;
  }

  // plainName stays empty, and that makes plain() assign the tree to a temporary when a plain name
  // is needed.
  Tree activeNode(int zel, CXCursor e) {
    Tree t;
    t.active = true;
    t.zel = zel;
    t.cursor = e;
    return t;
  }

  // Works from the operands upwards and returns either an active tree or a passive part. Text and
  // blocks that must run before the current statement are put into em along the way, left operand
  // first, so taken-out calls keep the order of the source.
  Tree expression(CXCursor e, Emission& em) {
    // A part that is not a double, such as the int n in x * n, carries no derivative. It becomes
    // one passive leaf, or a temporary when it is a call.
    if (!isDouble(clang_getCursorType(e))) {
      CXCursor s = stripParens(e);
      if (clang_getCursorKind(s) == CXCursor_CallExpr && isPlainCall(s)) return takenOut(s, em);
      scan(e, true, "an active statement");
      return passive(e);
    }
    CXCursorKind k = clang_getCursorKind(e);
    switch (k) {
      case CXCursor_DeclRefExpr: {
        if (isGlobalVar(e)) file_.noteGlobal(clang_getCursorReferenced(e));
        std::string name = activeName(e, &em);
        return name.empty() ? passive(e) : activeVal(name, e);
      }
      case CXCursor_ArraySubscriptExpr: {
        std::string name = activeName(e, &em);
        return name.empty() ? passive(e) : activeVal(name, e);
      }
      case CXCursor_ParenExpr:
      case CXCursor_UnexposedExpr:
      case CXCursor_CStyleCastExpr: {
        const std::vector<CXCursor>& kids = this->kids(e);
        if (kids.size() != 1) return opaque(e);
        // Grouping needs no node, because the tree itself expresses it, so an active operand is
        // returned as it is. A passive operand is replaced by the outer expression, whose source
        // text includes the parentheses or the cast. If the operand is a taken-out call, the cast
        // is rebuilt around the temporary: (double) f(i) becomes ((double) ad_c0).
        Tree t = expression(kids[0], em);
        if (!t.active && !t.text.empty()) {
          if (k == CXCursor_CStyleCastExpr)
            t.text = "((" + take(clang_getTypeSpelling(clang_getCursorType(e))) + ") " + t.text + ")";
          return t;
        }
        if (!t.active) return passive(e);
        return t;
      }
      case CXCursor_UnaryOperator: {
        const std::vector<CXCursor>& kids = this->kids(e);
        if (kids.size() != 1) return opaque(e);
        std::string op = unaryOperator(e, kids[0]);
        if (op == "*") {
          std::string name = activeName(e, &em);
          return name.empty() ? passive(e) : activeVal(name, e);
        }
        if (op == "++" || op == "--")
          refuse(offsetOf(e), "++ and -- inside an assignment to a double are not supported: the generator may "
                              "evaluate a part more than once");
        if (op != "-" && op != "+") return opaque(e);
        Tree t = expression(kids[0], em);
        if (!t.active) return passiveOf(e, op, t);
        if (op == "+") return t;
        return activeNode(node("MINUS_T", t.zel), e);
      }
      case CXCursor_BinaryOperator: {
        const std::vector<CXCursor>& kids = this->kids(e);
        if (kids.size() != 2) return opaque(e);
        std::string op = binaryOperator(kids[0], kids[1]);
        if (isAssignment(op))
          refuse(offsetOf(e), "an assignment inside an assignment to a double is not supported");
        // Operators without a node, such as the comma, and operators whose text could not be read
        // both end up in opaque: accepted when nothing active is inside, refused otherwise.
        const char* node = operatorNode(op);
        if (!node) return opaque(e);
        Tree l = expression(kids[0], em);
        Tree r = expression(kids[1], em);
        // Two passive operands stay one part, so 2.0 * a in x + 2.0 * a becomes a single leaf. As
        // soon as one side is active, zel turns the other into a leaf beside it.
        if (!l.active && !r.active) return passiveOf(e, op, l, &r);
        return activeNode(this->node(node, zel(l), zel(r)), e);
      }
      case CXCursor_CompoundAssignOperator:
        refuse(offsetOf(e), "an assignment inside an assignment to a double is not supported");
      case CXCursor_CallExpr:
        return call(e, em);
      case CXCursor_ConditionalOperator: {
        // The condition only picks a branch; the branches carry values.
        const std::vector<CXCursor>& kids = this->kids(e);
        bool activeBranch = false;
        // Child 0 is the condition, and reading an active value there is accepted: x > 0 ? 1.0 :
        // 2.0 stays one passive leaf. An active value in a branch of type double would need a
        // derivative that depends on the branch taken, and is refused.
        for (std::size_t i = 0; i < kids.size(); ++i) {
          bool mentions = scan(kids[i], true, "an active statement");
          if (i > 0 && mentions && isDouble(clang_getCursorType(kids[i]))) activeBranch = true;
        }
        if (activeBranch) refuse(offsetOf(e), "?: with active operands is not supported: write an if statement");
        return passive(e);
      }
      case CXCursor_MemberRefExpr:
        refuse(offsetOf(e), "structs and unions are not supported in active code");
      case CXCursor_IntegerLiteral:
      case CXCursor_FloatingLiteral:
        return passive(e);
      default:
        return opaque(e);
    }
  }

  // A double expression of a form the walk does not take apart: passive
  // when no active value is in it, else refused.
  Tree opaque(CXCursor e) {
    if (scan(e, true, "an active statement"))
      refuse(offsetOf(e), "this expression is not supported with active values (" + kindName(e) + ")");
    return passive(e);
  }

  Tree call(CXCursor e, Emission& em) {
    CXCursor callee = calleeOf(e);
    std::string name = clang_Cursor_isNull(callee) ? "" : take(clang_getCursorSpelling(callee));
    // The arguments are handled before the temporary for the result is named, so inner calls are
    // emitted first. With the prefix d_ and the counter at 0, f(g(x)) gives "ad_c0 = g_d(x, d_x,
    // d_ad_c0);" and then "ad_c1 = f_d(ad_c0, d_ad_c0, d_ad_c1);". The surrounding tree then sees
    // just the active value ad_c1.
    if (const Signature* sig = file_.differentiatedSignature(callee)) {
      std::string args = callArguments(e, *sig, em);
      std::string v = fresh("c");
      fn_.names[v] = ActiveRef{v, deriv(v)};
      em.decls += "double " + v + "; double " + deriv(v) + "[ad_GRAD_MAX]; ";
      em.text(v + " = " + sig->name + "_d(" + args + (args.empty() ? "" : ", ") + deriv(v) + ");");
      return activeVal(v, e);
    }
    // A function declared in the source file itself is not taken for an intrinsic, even if it has
    // the name of one: its body may compute something else.
    const Intrinsic* f = clang_Cursor_isNull(callee) || clang_Location_isFromMainFile(clang_getCursorLocation(callee))
                             ? nullptr
                             : findIntrinsic(name);
    if (!f) {
      if (isPlainCall(e)) return takenOut(e, em);
      if (scan(e, true, "an active statement"))
        refuse(offsetOf(e), name.empty() ? "a call through a pointer cannot take an active argument"
                                         : "the function '" + name + "' is not known to the chain: it cannot take "
                                                                     "an active argument");
      return passive(e);
    }
    int n = clang_Cursor_getNumArguments(e);
    if (n != f->arguments) return opaque(e);
    std::vector<Tree> args;
    bool active = false;
    for (int i = 0; i < n; ++i) {
      args.push_back(expression(clang_Cursor_getArgument(e, i), em));
      active = active || args.back().active;
    }
    if (!active) return passive(e);
    return intrinsic(e, *f, args, em);
  }

  // A passive node over parts: its own source text, unless a part was a
  // call taken out (its text would call it again); then the text is put
  // together from the parts'.
  Tree passiveOf(CXCursor e, const std::string& op, const Tree& a, const Tree* b = nullptr) {
    // With two taken-out calls, f(i) * g(j) becomes "(ad_c0 * ad_c1)", and -f(i) becomes
    // "(-ad_c0)". The outer parentheses keep the text whole when it is put into a larger
    // expression.
    if (a.text.empty() && (!b || b->text.empty())) return passive(e);
    Tree t = passive(e);
    t.text = b ? "(" + cValue(a, "") + " " + op + " " + cValue(*b, "") + ")" : "(" + op + cValue(a, "") + ")";
    return t;
  }

  // A call of a function that is neither differentiated nor from <math.h>,
  // through its name: in an assignment to a double it is taken out into a
  // temporary (ad_cN = f(...);), so that it runs once, as in the source.
  bool isPlainCall(CXCursor call) {
    // A call through a pointer has no callee cursor to name and is not plain. A void call is not
    // plain either, because there is no value a temporary could hold.
    CXCursor callee = calleeOf(call);
    if (clang_Cursor_isNull(callee) || file_.differentiatedSignature(callee)) return false;
    std::string name = take(clang_getCursorSpelling(callee));
    if (!clang_Location_isFromMainFile(clang_getCursorLocation(callee)) && findIntrinsic(name)) return false;
    return clang_getCanonicalType(clang_getCursorType(call)).kind != CXType_Void;
  }

  Tree takenOut(CXCursor call, Emission& em) {
    CXCursor callee = calleeOf(call);
    std::string name = take(clang_getCursorSpelling(callee));
    int n = clang_Cursor_getNumArguments(call);
    // The arguments are scanned as ordinary C, not as part of an active statement. The call is
    // emitted exactly once, so side effects such as f(i++) and nested passive calls are allowed in
    // them; an active value is still refused.
    for (int i = 0; i < n; ++i)
      if (scan(clang_Cursor_getArgument(call, i), false, "an argument"))
        refuse(offsetOf(call), "the function '" + name + "' is not known to the chain: it cannot take an active "
                                                          "argument");
    file_.notePassiveCallee(callee);
    CXType type = clang_getCursorType(call);
    std::string spelling = take(clang_getTypeSpelling(clang_getCanonicalType(type)));
    if (spelling.compare(0, 6, "const ") == 0) spelling.erase(0, 6);
    std::string v = fresh("c");
    em.decls += spelling + (spelling.back() == '*' ? "" : " ") + v + "; ";
    Span s = span(call);
    em.text(v + " = " + oneLine(src_, s.begin, s.end) + ";");
    Tree t = passive(call);
    t.text = v;
    return t;
  }

  // An active argument as a plain active value: itself, or a temporary
  // its own statement assigns.
  std::string plain(const Tree& t, Emission& em) {
    // Callers need a C name for the value and one for the derivative, which a tree does not have.
    // x * y is therefore assigned to a temporary such as ad_t0 by its own block, and that block
    // lands in em before the text that uses the name.
    if (!t.plainName.empty()) return t.plainName;
    std::string name = fresh("t");
    fn_.names[name] = ActiveRef{name, deriv(name)};
    em.decls += "double " + name + "; double " + deriv(name) + "[ad_GRAD_MAX]; ";
    em.block(addStatement(node("ASSGN_T", leaf(zelVal(name)), zel(t))));
    return name;
  }

  // The C text of an argument passed as a value.
  std::string cValue(const Tree& t, const std::string& plainName) {
    // plainName is read for an active part only, and must already be registered: the [] of the map
    // would otherwise create an entry with empty texts. Callers pass "" for passive parts.
    if (t.active) return fn_.names[plainName].value;
    if (!t.text.empty()) return t.text;
    std::string text = textOf(t.cursor);
    return standsAlone(text) ? text : "(" + text + ")";
  }

  // Computes the value and the partial derivatives in C and leaves the chain rule to ZEL. For an
  // intrinsic f of one argument and the call f(x * y), with the counter at 0, a block assigns
  // ad_t0, the C text sets ad_c1 = f(ad_t0) and the partial ad_p2, and an INTRINSIC_T with ARITY_A
  // = 1 ties the three together. At least one argument must be active.
  Tree intrinsic(CXCursor e, const Intrinsic& f, const std::vector<Tree>& args, Emission& em) {
    std::vector<std::string> names(args.size());
    for (std::size_t i = 0; i < args.size(); ++i)
      if (args[i].active) names[i] = plain(args[i], em);
    std::vector<std::string> texts(args.size());
    for (std::size_t i = 0; i < args.size(); ++i) texts[i] = cValue(args[i], names[i]);
    std::string v = fresh("c");
    fn_.names[v] = ActiveRef{v, deriv(v)};
    em.decls += "double " + v + "; double " + deriv(v) + "[ad_GRAD_MAX]; ";
    // One or two arguments are written out, so an entry of the intrinsics table must have at least
    // one and no more than two.
    std::string call = std::string(f.name) + "(" + texts[0] + (texts.size() > 1 ? ", " + texts[1] : "") + ")";
    std::string code = v + " = " + call + ";";
    std::string list, partials;
    int arity = 0;
    for (std::size_t i = 0; i < args.size(); ++i) {
      // A passive argument gets no partial and does not count in the arity: with x active and n
      // passive, f(x, n) has arity 1. The index i handed to partialText is still the position
      // among all the arguments. v is already assigned at that point, so a partial may be
      // expressed through the function's value.
      if (!args[i].active) continue;
      ++arity;
      std::string p = fresh("p");
      em.decls += "double " + p + "; ";
      code += " " + p + " = " + partialText(f, static_cast<int>(i), texts[0], texts.size() > 1 ? texts[1] : "", v) + ";";
      list += zelVal(names[i]) + " ";
      partials += " " + zelVar(p);
    }
    em.text(code);
    // The list holds the active arguments first and then their partials in the same order. list
    // ends with a blank and partials begins with one, so the first blank of partials is dropped.
    // With no active argument partials would be empty and substr(1) would throw.
    std::string tree = "[ INTRINSIC_T [+ ARITY_A = " + std::to_string(arity) + " +] [ NAME_T [+ NAME_A = " + f.name +
                       " +] ] " + zelVal(v) + " [ LIST_T " + list + partials.substr(1) + " ] ]";
    em.block(addStatement(tree));
    return activeVal(v, e);
  }

  // The arguments of a call of a derivative function, each active one
  // followed by its derivative object.
  std::string callArguments(CXCursor call, const Signature& callee, Emission& em) {
    int n = clang_Cursor_getNumArguments(call);
    std::string out;
    auto add = [&](const std::string& t) {
      if (!out.empty()) out += ", ";
      out += t;
    };
    for (int i = 0; i < n && i < static_cast<int>(callee.params.size()); ++i) {
      CXCursor arg = clang_Cursor_getArgument(call, i);
      const Param& p = callee.params[i];
      switch (p.kind) {
        case ParamKind::Passive: {
          // A passive parameter has no derivative argument beside it, so an active value passed to
          // it would lose its derivative without notice. The argument is copied as C text, with
          // side effects and unknown calls refused by the scan.
          if (scan(arg, true, "an argument"))
            refuse(offsetOf(arg), "an active value passed to the passive parameter '" + p.name + "' of '" +
                                      callee.name + "' is not supported");
          Span s = span(arg);
          add(oneLine(src_, s.begin, s.end));
          break;
        }
        case ParamKind::Scalar: {
          Tree t = expression(arg, em);
          // For f(2.0) the callee still expects a value and a derivative object. The constant is
          // treated as a tree without a plain name, so plain() assigns it to a temporary and the
          // arguments become "ad_t0, d_ad_t0", with the prefix d_ and the counter at 0.
          if (!t.active) t = activeNode(zel(t), arg);  // its statement gives a zero derivative
          std::string name = plain(t, em);
          const ActiveRef& ref = fn_.names[name];
          add(ref.value);
          add(ref.deriv);
          break;
        }
        case ParamKind::Pointer: {
          // The array must be given by its bare name, because the derivative argument is formed
          // from that name. An expression such as u + 1 has no derivative name of its own. Marking
          // the array as used keeps finish from adding a "(void)" line for it.
          CXCursor s = stripParens(arg);
          Var* v = clang_getCursorKind(s) == CXCursor_DeclRefExpr ? varOf(s) : nullptr;
          if (!v || v->kind == VarKind::Scalar)
            refuse(offsetOf(arg), "an active array argument must be the name of a double array or pointer "
                                  "(parameter '" + p.name + "' of '" + callee.name + "')");
          if (v->constPointee && !p.constPointee)
            refuse(offsetOf(arg), "a const array passed to the non-const parameter '" + p.name + "' of '" +
                                      callee.name + "'");
          v->used = true;
          add(v->name);
          add(deriv(v->name));
          break;
        }
      }
    }
    return out;
  }

  // ---- the check of passive parts ----

  struct ScanState {
    // Travels through one scan. mentionsActive gathers what has been found so far, and where
    // completes the messages with the place the scanned part stands in.
    Walker* walker;
    bool inActive;
    const char* where;
    bool mentionsActive = false;
  };

  // Checks a part that stays C as written (or is a passive leaf of an
  // active statement, inActive): nothing in it may write a double or move
  // an active pointer, call a derivative function or hand an active value
  // to an unknown function; in an active statement nothing may have a side
  // effect. Returns whether it reads an active value.
  bool scan(CXCursor e, bool inActive, const char* where) {
    // The conditions of control statements were not noted by statement() and are visited here. A
    // part that already has an entry must not be visited again, since noteChild would append its
    // children a second time.
    if (kids_.find(keyOf(e)) == kids_.end()) clang_visitChildren(e, noteChild, this);
    ScanState st{this, inActive, where};
    visitScan(e, st);
    return st.mentionsActive;
  }

  // The walk goes down the expression children noted for the statement;
  // scanNode says whether to enter a node's children.
  void visitScan(CXCursor c, ScanState& st) {
    if (!scanNode(c, st)) return;
    for (CXCursor k : kids(c)) visitScan(k, st);
  }

  bool scanNode(CXCursor c, ScanState& st) {
    CXCursorKind k = clang_getCursorKind(c);
    switch (k) {
      case CXCursor_DeclRefExpr: {
        Var* v = varOf(c);
        if (v) {
          st.mentionsActive = true;
        } else if (isGlobalVar(c)) {
          file_.noteGlobal(clang_getCursorReferenced(c));
        } else {
          CXCursor d = clang_getCursorReferenced(c);
          // A function can be named without being called, for instance when it is passed to
          // another function. It is noted in the same way as a callee, under its canonical
          // declaration.
          if (!clang_Cursor_isNull(d) && clang_getCursorKind(d) == CXCursor_FunctionDecl) {
            CXCursor f = clang_getCanonicalCursor(d);
            if (!file_.differentiatedSignature(f)) file_.notePassiveCallee(f);
          }
        }
        return false;
      }
      case CXCursor_UnaryExpr:  // sizeof, alignof: nothing is evaluated
        return false;
      case CXCursor_UnaryOperator: {
        const std::vector<CXCursor>& kids = this->kids(c);
        if (kids.size() == 1) {
          std::string op = unaryOperator(c, kids[0]);
          if (op == "++" || op == "--") checkWrite(c, kids[0], st);
          if (!isOperator(op)) checkMacroOperator(c, kids, st);
        }
        break;
      }
      case CXCursor_BinaryOperator:
      case CXCursor_CompoundAssignOperator: {
        const std::vector<CXCursor>& kids = this->kids(c);
        if (kids.size() != 2) break;
        std::string op = binaryOperator(kids[0], kids[1]);
        if (isAssignment(op) || k == CXCursor_CompoundAssignOperator) checkWrite(c, kids[0], st);
        if (!isOperator(op)) checkMacroOperator(c, kids, st);
        break;
      }
      case CXCursor_CallExpr:
        // scanCall visits the arguments itself, so the children must not be entered a second time.
        scanCall(c, st);
        return false;
      case CXCursor_CStyleCastExpr: {
        CXTypeKind t = clang_getCanonicalType(clang_getCursorType(c)).kind;
        if (t == CXType_Float || t == CXType_LongDouble)
          refuse(offsetOf(c), "casts to float and long double are not supported");
        break;
      }
      case CXCursor_StmtExpr:
        refuse(offsetOf(c), "statement expressions are not supported");
      case CXCursor_MemberRefExpr:
        if (st.inActive && isDouble(clang_getCursorType(c)))
          refuse(offsetOf(c), "structs and unions are not supported in active code");
        break;
      default:
        break;
    }
    return true;
  }

  // Outside active statements a write to an int, such as i++ in a condition, is accepted. Refused
  // are writes to a double, local or global, and changes to an active pointer, whose derivative
  // pointer would no longer match it.
  void checkWrite(CXCursor op, CXCursor target, ScanState& st) {
    if (st.inActive)
      refuse(offsetOf(op), "an assignment, ++ or -- inside an assignment to a double is not supported: the "
                           "generator may evaluate a part more than once");
    CXCursor t = stripParens(target);
    CXCursorKind k = clang_getCursorKind(t);
    if (k == CXCursor_DeclRefExpr) {
      Var* v = varOf(t);
      if (v && v->kind != VarKind::Scalar)
        refuse(offsetOf(op), "moving the active pointer '" + v->name + "' is not supported: index it instead");
      if (isGlobalVar(t) && isDouble(clang_getCursorType(t)))
        refuse(offsetOf(op), "writing the global variable '" + take(clang_getCursorSpelling(t)) +
                                 "' is not supported");
    }
    if (isDouble(clang_getCursorType(t)))
      refuse(offsetOf(op), std::string("an assignment to a double inside ") + st.where + " is not supported");
  }

  // An operator whose text is not in the file (a macro's): it may be an
  // assignment, so it must not touch doubles or active pointers.
  void checkMacroOperator(CXCursor op, const std::vector<CXCursor>& operands, ScanState& st) {
    // Outside an active statement an operand of type double or an active pointer is enough to
    // refuse. Inside one, an operand that merely reads an active value somewhere below it is
    // refused as well.
    for (CXCursor x : operands) {
      CXCursor s = stripParens(x);
      Var* v = clang_getCursorKind(s) == CXCursor_DeclRefExpr ? varOf(s) : nullptr;
      if (isDouble(clang_getCursorType(x)) || (v && v->kind != VarKind::Scalar) ||
          (st.inActive && scan(x, false, st.where)))
        refuse(offsetOf(op), "an operator on doubles written through a macro is not supported");
    }
  }

  void scanCall(CXCursor c, ScanState& st) {
    CXCursor callee = calleeOf(c);
    std::string name = clang_Cursor_isNull(callee) ? "" : take(clang_getCursorSpelling(callee));
    if (const Signature* sig = file_.differentiatedSignature(callee))
      refuse(offsetOf(c), "a call of the differentiated function '" + sig->name + "' inside " + st.where +
                              " is not supported: assign its value to a double variable first");
    bool math = !clang_Cursor_isNull(callee) && !clang_Location_isFromMainFile(clang_getCursorLocation(callee)) &&
                findIntrinsic(name);
    if (!math && !clang_Cursor_isNull(callee)) file_.notePassiveCallee(callee);
    // The flag is cleared while the arguments are visited, so that argsActive speaks of this call
    // alone. In the condition x > f(i) the active x has already set the flag; without the reset f
    // would seem to receive an active argument and be refused. Afterwards both findings are joined
    // again.
    bool before = st.mentionsActive;
    st.mentionsActive = false;
    int n = clang_Cursor_getNumArguments(c);
    for (int i = 0; i < n; ++i) visitScan(clang_Cursor_getArgument(c, i), st);
    bool argsActive = st.mentionsActive;
    st.mentionsActive = before || argsActive;
    // Known intrinsics may take active values and may stand inside an active statement, so neither
    // refusal below applies to them.
    if (math) return;
    if (argsActive)
      refuse(offsetOf(c), name.empty() ? "a call through a pointer cannot take an active argument"
                                       : "the function '" + name + "' is not known to the chain: it cannot take an "
                                                                   "active argument");
    if (st.inActive)
      refuse(offsetOf(c), "a call of '" + (name.empty() ? std::string("a function pointer") : name) +
                              "' inside an assignment to a double is not supported: the generator may evaluate a "
                              "part more than once; assign the call's value to a variable first");
  }

  // ---- operators ----

  // The operator between two operands, from the text between them.
  // Asking libclang for an extent means measuring its last token, the
  // dearest question of the walk; the operators and the commonest leaves
  // are found from the cheap locations where they allow it.

  // The offset of a cursor's location when it is its first byte and is
  // written in the file itself (no macro), else NONE.
  std::size_t plainBegin(CXCursor c) {
    // For a member access libclang gives the place of the member's name: in s.a the location is
    // that of a, not of s. Such a cursor is sent to the slower way through its extent.
    CXCursorKind k = clang_getCursorKind(stripImplicit(c));
    if (k == CXCursor_MemberRefExpr || k == CXCursor_UnexposedExpr) return NONE;
    CXSourceLocation loc = clang_getCursorLocation(c);
    if (inMacro(loc)) return NONE;
    return expansionOffset(loc);
  }

  static bool isOperatorChar(char c) {
    return c == '+' || c == '-' || c == '*' || c == '/' || c == '%' || c == '<' || c == '>' || c == '=' || c == '!' ||
           c == '&' || c == '|' || c == '^' || c == ',';
  }

  static bool isBinary(const std::string& op) {
    return isOperator(op) && op != "!" && op != "~" && op != "++" && op != "--";
  }

  // The binary operator just before offset b, skipping blanks; "" when
  // the text does not say it plainly.
  std::string operatorBefore(std::size_t b) {
    // Takes up to four operator characters before b and looks for the longest binary operator at
    // their end; what is left in front may only be a postfix ++ or --. In x+++y the run is "+++":
    // three characters are no operator, "++" is not binary, and "+" with "++" left over is
    // accepted. In a<<=b all three characters match at once. With a longer run the answer is ""
    // and the caller uses the extents.
    std::size_t i = b;
    while (i > 0 && (src_[i - 1] == ' ' || src_[i - 1] == '\t' || src_[i - 1] == '\n' || src_[i - 1] == '\r')) --i;
    std::size_t end = i;
    while (i > 0 && end - i < 4 && isOperatorChar(src_[i - 1])) --i;
    if (i > 0 && isOperatorChar(src_[i - 1])) return "";
    if (end >= 2 && src_[end - 1] == '/' && src_[end - 2] == '*') return "";  // a comment's end
    std::string run = src_.substr(i, end - i);
    for (std::size_t n = run.size() < 3 ? run.size() : 3; n > 0; --n) {
      std::string op = run.substr(run.size() - n);
      if (!isBinary(op)) continue;
      std::string rest = run.substr(0, run.size() - n);
      if (rest.empty() || rest == "++" || rest == "--") return op;
      return "";
    }
    return "";
  }

  std::string binaryOperator(CXCursor l, CXCursor r) {
    // The quick answer needs only the start of the right operand. Otherwise the text between the
    // two extents is taken. If the right one begins before the left one ends, as can happen when
    // both come from one macro, the answer is "", which isOperator rejects.
    std::size_t rb = plainBegin(r);
    if (rb != NONE) {
      std::string op = operatorBefore(rb);
      if (!op.empty()) return op;
    }
    std::size_t a = span(l).end, b = span(r).begin;
    if (b < a) return "";
    return oneLine(src_, a, b);
  }

  std::string unaryOperator(CXCursor op, CXCursor operand) {
    // For a prefix operator the node starts before its operand, and the short distance between the
    // two is the operator: in -x the offsets differ by 1. For x++ both start at the same byte, so
    // the first two tests fail and the text behind the operand is taken.
    std::size_t ob = plainBegin(op), xb = plainBegin(operand);
    if (ob != NONE && xb != NONE && xb > ob && xb - ob <= 4) return oneLine(src_, ob, xb);
    Span o = span(op), x = span(operand);
    if (x.begin > o.begin) return oneLine(src_, o.begin, x.begin);
    if (o.end > x.end) return oneLine(src_, x.end, o.end);
    return "";
  }

  // Operators are at most three characters: they are told apart by their
  // characters rather than by comparing with a list of strings.
  static bool isAssignment(const std::string& op) {
    // Comparisons end in '=' too and are told apart by what precedes it: "<=", ">=", "==" and "!="
    // have a first character that is not in the list, while "<<=" and ">>=" are accepted as the
    // forms of three characters.
    std::size_t n = op.size();
    if (n == 0 || n > 3 || op[n - 1] != '=') return false;
    if (n == 1) return true;
    if (n == 2) return std::strchr("+-*/%&|^", op[0]) != nullptr;
    return (op[0] == '<' && op[1] == '<') || (op[0] == '>' && op[1] == '>');
  }

  static bool isOperator(const std::string& op) {
    std::size_t n = op.size();
    if (n == 1) return std::strchr("+-*/%<>&|^,!~=", op[0]) != nullptr;
    if (n == 2) {
      char a = op[0], b = op[1];
      // Two characters are an operator either when the second is '=', or when one character is
      // doubled, as in <<, >>, &&, ||, ++ and --.
      if (b == '=') return std::strchr("+-*/%&|^<>=!", a) != nullptr;
      return (a == b && std::strchr("<>&|+-", a) != nullptr);
    }
    return n == 3 && isAssignment(op);
  }

  static const char* operatorNode(const std::string& op) {
    if (op == "+") return "ADD_T";
    if (op == "-") return "SUB_T";
    if (op == "*") return "MUL_T";
    if (op == "/") return "DIV_T";
    return nullptr;
  }

  // ---- the end ----

  void finish() {
    std::vector<std::string> seeds;
    std::string top;
    for (const Param& p : sig_.params) {
      // One entry per parameter, passive ones included, so that seeds stays in step with
      // sig_.params when derivativeHeader reads it.
      seeds.push_back(deriv(p.name));
      if (p.kind == ParamKind::Passive) continue;
      // declareParams has added each parameter that is not passive, so the [] of the map finds an
      // existing entry here and does not create one.
      Var& v = vars_[varAt_[offsetOf(p.decl)]];
      // A scalar parameter is a copy in C, and assigning to it must not reach the caller's
      // derivative object either. The incoming object is therefore renamed to ad_seed_x in the
      // header, and the body starts with a local derivative array filled from it.
      if (p.kind == ParamKind::Scalar && v.written) {
        seeds.back() = seedName(p.name);
        top += " double " + deriv(p.name) + "[ad_GRAD_MAX]; ad_adj_axpy_copy(" + deriv(p.name) + ", " +
               seedName(p.name) + ");";
      } else if (!v.used) {
        top += " (void) " + deriv(p.name) + ";";
      }
    }
    if (sig_.returnsDouble && !returnUsed_) top += " (void) " + returnName() + ";";
    fn_.header = derivativeHeader(sig_, seeds, returnName());
    // Parameters were dealt with above. A local that nothing uses gets its "(void)" line in the
    // piece that declares it, where the name is in scope.
    for (const Var& v : vars_) {
      if (v.param || v.used || v.edit == NONE) continue;
      fn_.edits[v.edit].pieces[v.piece].text += " (void) " + deriv(v.name) + ";";
    }
    if (!top.empty()) {
      // Inserted just behind the opening brace of the body; begin and end are equal, so no source
      // text is replaced. This must follow the loop above: putting an edit at the front shifts the
      // others by one, and the indices stored in v.edit would then point to the wrong edits.
      Edit e;
      e.begin = e.end = fn_.bodyBegin + 1;
      appendText(e.pieces, top);
      fn_.edits.insert(fn_.edits.begin(), std::move(e));
    }
  }
};

}  // namespace

void walkFunction(FileState& file, const Signature& sig, Function& fn) { Walker(file, sig, fn).run(); }

}  // namespace cfront
