// The rules for statements. An assignment to a double, a declaration of
// doubles with initialisers, a return of a double and a call of a
// differentiated function become ZEL statements and an edit; control flow
// and integer code stay as written, after a check that nothing in them
// writes a double.
#include <string>
#include <utility>
#include <vector>

#include "cfront/c_ast/operator_text.h"
#include "cfront/chain_failure.h"
#include "cfront/c_text.h"
#include "cfront/struct_activity.h"
#include <zel/tree/node_types.h>

#include "cfront/walk/rules.h"
#include "runtime/routine_contract.h"

namespace cfront {
namespace {

// The end of a statement whose last expression is e: just past its ';'.
std::size_t statementEnd(FunctionWalk& w, const Node& e, std::size_t at) {
  Range r = e.range();
  if (r.end > 0 && r.end <= w.source.size() && w.source[r.end - 1] == ';') return r.end;
  std::size_t end = pastSemicolon(w.source, r.end);
  if (end == std::string::npos)
    refuse(at, "the end of this statement comes from a macro argument; write the statement without the macro");
  return end;
}

void addEdit(FunctionWalk& w, std::size_t begin, std::size_t end, Replacement& out) {
  Edit edit;
  edit.begin = begin;
  edit.end = end;
  out.appendTo(edit.pieces);
  w.edits.add(std::move(edit));
}

void refuseMacro(const Node& s, const char* what) {
  // A statement's location is its first byte.
  if (s.inMacro()) refuse(s.location(), std::string(what) + " inside a macro expansion is not supported");
}

// lhs = rhs;  lhs op= rhs;  --> #(ASSGN_T #(VAL_T lhs) expr)
// lhs++;  lhs--;            --> #(ASSGN_T #(VAL_T lhs) #(ADD_T|SUB_T #(VAL_T lhs) #(CONST_T 1.0)))
void assignment(FunctionWalk& w, const Node& stmt, const Node& lhs, std::string_view op, const Node* rhs) {
  refuseMacro(stmt, "an assignment to a double");
  std::size_t begin = stmt.range().begin;
  std::size_t end = statementEnd(w, stmt, stmt.location());
  StatementWork s;
  s.precision = statementPrecision(stmt);
  std::string target = lvalue(w, s, lhs);
  ZEL* right = nullptr;
  if (op == "++" || op == "--") {
    right = s.trees.node(op == "++" ? ADD_T : SUB_T, s.trees.val(target), s.trees.constant("1.0"));
  } else {
    right = assignedValue(w, s, target, op, *rhs);
  }
  s.emit(w, s.trees.node(ASSGN_T, s.trees.val(target), right));
  addEdit(w, begin, end, s.out);
}

// f(args);  of a differentiated f  --> f_d(args and their derivatives);
void callStatement(FunctionWalk& w, const Node& stmt, const Node& call, const Signature& callee) {
  refuseMacro(stmt, "a call of a differentiated function");
  std::size_t begin = stmt.range().begin;
  std::size_t end = statementEnd(w, stmt, stmt.location());
  StatementWork s;
  s.precision = statementPrecision(stmt);
  std::vector<std::string> adjoints;
  std::string args = callArguments(w, s, call, callee, &adjoints);
  if (w.file.reverse) {
    std::string result;
    if (callee.returnsDouble) {
      result = w.file.deriv(w.file.fresh("c"));
      w.localAdjoints.push_back({result, "1"});
    }
    s.out.text(tapedCall(w, callee, args, adjoints, result, stmt.location()));
    return addEdit(w, begin, end, s.out);
  }
  if (callee.returnsDouble) {
    std::string d = w.file.deriv(w.file.fresh("c"));
    s.out.decls += std::string(cTypeName(callee.resultPrecision)) + " " + d + "[ad_GRAD_MAX]; ";
    args += args.empty() ? d : ", " + d;
  }
  s.out.text(callee.derivativeName + "(" + args + ");");
  addEdit(w, begin, end, s.out);
}

// RETURN(v);  with #define RETURN(v) return (v)  and v a double variable:
// the macro's use and its ';' are the statement, and v is known by what it
// names, not by its text. A macro that does more than return is refused:
// replacing its use would drop the rest.
bool returnsAVariableThroughAMacro(FunctionWalk& w, const Node& c) {
  if (!c.inMacro() || !c.first || !w.file.unit) return false;
  Range r = c.range();
  if (r.begin >= w.source.size()) return false;
  std::string name = w.source.substr(r.begin, identifierEnd(w.source, r.begin) - r.begin);
  if (!isReturnMacro(w.file.unit->macroTokens(name))) return false;
  const Node* value = stripParens(c.first);
  ActiveVar* v = value->kind == Kind::Name ? w.vars.of(*value) : nullptr;
  return v && v->kind == VarKind::Scalar;
}

// return;  return n;  after local arrays of the outermost block
//   --> { ad_adj_local_free(d_a, ad_stack_a); return n; }
void freeingReturn(FunctionWalk& w, const Node& c) {
  refuseMacro(c, "a return in a function with local arrays of doubles");
  std::size_t end = statementEnd(w, c, c.location());
  std::string frees;
  for (const std::string& free : w.localFrees) frees += free + " ";
  Edit before, after;
  before.begin = before.end = c.range().begin;
  appendText(before.pieces, "{ " + frees);
  after.begin = after.end = end;
  appendText(after.pieces, " }");
  w.edits.add(std::move(before));
  w.edits.add(std::move(after));
}

// return e;  of a double  --> #(ASSGN_T #(VAL_T ad_rN) expr) return ad_rN;
// In reverse mode every return assigns one ad_rN, declared at the top of
// the body of F's taped version, and its forward sweep ends there.
void returnStatement(FunctionWalk& w, const Node& c) {
  if (!w.sig.returnsDouble || !c.first) {
    for (const Node* k = c.first; k; k = k->next) scan(w, *k, false, "a return statement");
    if (!w.file.reverse) {
      if (!w.localFrees.empty()) freeingReturn(w, c);
      return;
    }
    refuseMacro(c, "a return in F_b");
    Replacement out;
    returnFromTaped(out);
    out.text("return;");
    addEdit(w, c.range().begin, statementEnd(w, c, c.location()), out);
    return;
  }
  if (c.inMacro() && !returnsAVariableThroughAMacro(w, c))
    refuse(c.location(), "a return of a double through a macro is supported for a double variable only "
                         "(RETURN(v)): assign the value to a variable first");
  std::size_t begin = c.range().begin;
  std::size_t end = statementEnd(w, c, c.location());
  StatementWork s;
  const Precision result = w.sig.resultPrecision;
  s.precision = wider(result, statementPrecision(*c.first));
  std::string r = w.file.reverse && w.returnUsed ? w.returnValue : w.file.fresh("r");
  w.fn.names[r] = ActiveRef{r, w.file.reverse ? w.file.deriv(r) : w.file.returnName(), result};
  w.returnUsed = true;
  w.returnValue = r;
  if (!w.file.reverse) s.out.decls += std::string(cTypeName(result)) + " " + r + "; ";
  ZEL* value = treeOf(w, s, expression(w, s, *c.first));
  s.emit(w, s.trees.node(ASSGN_T, s.trees.val(r), value));
  if (w.file.reverse) returnFromTaped(s.out);
  for (const std::string& free : w.localFrees) s.out.text(free);
  s.out.text("return " + r + ";");
  addEdit(w, begin, end, s.out);
}

// a = b;  of whole structs with active members (q = *p; part[i] = part[j];)
//   --> { q = *p; d_q = *d_p; }
void structAssignment(FunctionWalk& w, const Node& stmt, const Node& lhs, const Node& rhs) {
  refuseMacro(stmt, "an assignment of a struct with double members");
  std::size_t begin = stmt.range().begin;
  std::size_t end = statementEnd(w, stmt, stmt.location());
  std::string to = structDerivative(w, lhs, true);
  std::string from = structDerivative(w, rhs, false);
  Edit open, close;
  open.begin = open.end = begin;
  appendText(open.pieces, "{ ");
  close.begin = close.end = end;
  appendText(close.pieces, " " + to + " = " + from + "; }");
  w.edits.add(std::move(open));
  w.edits.add(std::move(close));
}

// e;  an assignment to a double, a call of a differentiated function, an
// assignment of a whole active struct, or a passive expression (an
// assignment to a variable the activity analysis found passive among them)
void expressionStatement(FunctionWalk& w, const Node& c) {
  const Node& e = *stripParens(&c);
  if ((e.kind == Kind::Binary || e.kind == Kind::CompoundAssign || e.kind == Kind::Unary) && e.first &&
      writesPassive(w, *e.first))
    return void(scan(w, c, false, "an expression statement"));
  if ((e.kind == Kind::Binary || e.kind == Kind::CompoundAssign) && e.childCount == 2 &&
      e.first->type == TypeClass::Double) {
    if (!isOperator(e.opText())) refuse(c.location(), "an operator on doubles written through a macro is not supported");
    if (isAssignment(e.opText())) return assignment(w, c, *e.first, e.opText(), e.last);
  } else if (e.kind == Kind::Unary && e.childCount == 1 && e.first->type == TypeClass::Double) {
    if (!isOperator(e.opText())) refuse(c.location(), "an operator on doubles written through a macro is not supported");
    if (e.opText() == "++" || e.opText() == "--") return assignment(w, c, *e.first, e.opText(), nullptr);
  } else if (e.kind == Kind::Call) {
    if (const Signature* callee = w.file.differentiatedSignature(e.decl)) return callStatement(w, c, e, *callee);
  }
  if (e.kind == Kind::Binary && e.childCount == 2 && e.opText() == "=" && e.first->record &&
      !e.first->recordIndirect && isActiveStruct(e.first->record, false))
    return structAssignment(w, c, *e.first, *e.last);
  if (!pointerStatement(w, c)) scan(w, c, false, "an expression statement");
}

// Whether a declared type holds doubles: a double or an array of them.
bool isDoubleType(TypeClass t) {
  return t == TypeClass::Double || t == TypeClass::DoubleArray || t == TypeClass::DoubleArrayMulti;
}

// double x;  double a[N];  T v = init;  (one declarator)
// The check of its type; whether it declares an active variable.
bool checkDeclarator(FunctionWalk& w, const Node& d) {
  const std::string& name = d.decl->name;
  std::size_t at = d.location();
  checkReserved(name, at);
  // A variable the activity analysis found passive, of any type: C as
  // written.
  if (w.passiveByAnalysis(d.decl)) {
    if (d.init()) {
      scan(w, *d.init(), false, "an initialiser");
      checkAddressKept(w, *d.init());
    }
    return false;
  }
  // static const double c[4] = {...};  static const double t[2][3] = ...;
  // a table of constants (C initialises it with constants): passive, left
  // as written.
  if (d.storage == Storage::Static && d.constant && isDoubleType(d.declaredType)) {
    w.constantTables.insert(d.decl);
    return false;
  }
  switch (d.declaredType) {
    case TypeClass::Double:
    case TypeClass::DoubleArray:
      if (d.storage == Storage::Extern)
        refuse(at, "an extern double inside a function is not supported ('" + name + "'): declare it at file scope");
      return true;
    case TypeClass::DoubleArrayVariable:
      refuse(at, "a variable-length array of doubles is not supported ('" + name + "')");
    case TypeClass::DoubleArrayMulti:
      refuse(at, "arrays of more than one dimension are not supported ('" + name + "')");
    case TypeClass::Float:
    case TypeClass::PointerToFloat:
      refuse(at, "this floating-point type is not supported, only double, float and long double ('" + name + "')");
    case TypeClass::PointerToPointer:
      refuse(at, "pointers to pointers are not supported ('" + name + "')");
    case TypeClass::Complex:
      refuse(at, "complex types are not supported ('" + name + "')");
    default:
      noteStructLocal(w, d);
      if (d.init()) {
        scan(w, *d.init(), false, "an initialiser");
        checkAddressKept(w, *d.init());
      }
      return false;
  }
}

// static double s = 1.0, t[N];  (C initialises it once, with constants)
//   --> as written, then  static double d_s[ad_GRAD_MAX]; static double d_t[N * ad_GRAD_MAX];
// The derivative objects keep their values from call to call, as the
// values do, and start at 0.
void staticDeclaration(FunctionWalk& w, const Node& c, std::size_t end) {
  Edit edit;
  edit.begin = edit.end = end;
  for (const Node* d = c.first; d; d = d->next) {
    if (d->kind != Kind::Variable) continue;
    ActiveVar v;
    v.name = d->decl->name;
    v.precision = d->precision;
    bool array = d->declaredType == TypeClass::DoubleArray;
    v.kind = array ? VarKind::Array : VarKind::Scalar;
    std::string size = array ? std::to_string(d->arraySize) + " * ad_GRAD_MAX" : "ad_GRAD_MAX";
    appendText(edit.pieces, " static " + std::string(cTypeName(v.precision)) + " " + w.file.deriv(v.name) + "[" +
                                size + "];");
    w.vars.add(d->decl, v, d->location());
    w.run.variables.push_back(d->decl);
  }
  w.edits.add(std::move(edit));
}

// The derivative object of a local array of `length` doubles, named for
// what is declared zeroed: in the outermost block its stack part, up to
// the header's limit, or memory from the heap, which the ways out free:
//   double ad_stack_a[AD_ADJ_ON_STACK(N * ad_GRAD_MAX)] = {0};
//   double *d_a = ad_adj_local(ad_stack_a, N * ad_GRAD_MAX);
// in an inner block on the stack, double d_a[N * ad_GRAD_MAX] = {0}; of a
// float or long double array always on the stack, float d_a[...] = {0};
std::string arrayDerivative(FunctionWalk& w, const std::string& name, const std::string& length,
                            std::string& object, Precision precision) {
  const std::string deriv = w.file.deriv(name);
  // The run-time header's heap objects hold doubles.
  if (!w.zeroing.outermost() || precision != Precision::Double)
    return std::string(cTypeName(precision)) + " " + deriv + "[" + length + "] = {0};";
  object = std::string(ad_adj::local_array::STACK_PREFIX) + name;
  w.localFrees.push_back(std::string(ad_adj::local_array::GIVE_BACK) + "(" + deriv + ", " + object + ");");
  return "double " + object + "[" + std::string(ad_adj::local_array::LENGTH) + "(" + length + ")] = {0}; double *" +
         deriv + " = " + std::string(ad_adj::local_array::TAKE) + "(" + object + ", " + length + ");";
}

// double x = e, a[N] = {...};
//   --> double x; double d_x[ad_GRAD_MAX];
//       double a[N] = {...}; double d_a[(N) * ad_GRAD_MAX] = {0};
//   and at the end of the run of declarations it stands in:
//       #(ASSGN_T #(VAL_T x) expr)
// double y, b[N];
//   --> double y; double d_y[ad_GRAD_MAX] = {0}; double b[N]; double d_b[(N) * ad_GRAD_MAX] = {0};
// N as the user wrote it (a number stays unparenthesised); a[] = {...}
// gets the count Clang made of the list. A zeroing the statements after
// make dead (every element written before it is read) is dropped there.
void declaration(FunctionWalk& w, const Node& c) {
  if (pointerDeclaration(w, c)) return;
  bool activeStruct = false;
  for (const Node* d = c.first; d; d = d->next)
    activeStruct = activeStruct || (declaresActiveStruct(*d) && !w.passiveByAnalysis(d->decl));
  if (activeStruct) {
    refuseMacro(c, "a declaration of a struct with double members");
    Range r = c.range();
    return structDeclaration(w, c, r.end > 0 && w.source[r.end - 1] == ';' ? r.end : statementEnd(w, c, r.begin));
  }
  bool active = false;
  for (const Node* d = c.first; d; d = d->next)
    if (d->kind == Kind::Variable && checkDeclarator(w, *d)) active = true;
  if (!active) return;
  // real x, y;  with #define real double: only the type comes from the
  // macro, the declarators and the ';' are the file's own.
  for (const Node* d = c.first; d; d = d->next)
    if (d->kind == Kind::Variable) refuseMacro(*d, "a declaration of a double");
  Range r = c.range();
  std::size_t end = r.end;
  if (!(end > 0 && w.source[end - 1] == ';')) end = statementEnd(w, c, r.begin);
  if (c.first->kind == Kind::Variable && c.first->storage == Storage::Static) {
    if (w.file.reverse) refuseInReverse(c.first->location(), "a static local double");
    return staticDeclaration(w, c, end);
  }
  Edit edit;
  edit.begin = r.begin;
  edit.end = end;
  bool first = true;
  std::vector<PendingZeroing::Local> pending;  // declared by this edit
  for (const Node* d = c.first; d; d = d->next) {
    if (d->kind != Kind::Variable) continue;
    const std::string& name = d->decl->name;
    bool array = d->declaredType == TypeClass::DoubleArray;
    ActiveVar v;
    v.name = name;
    v.kind = array ? VarKind::Array : VarKind::Scalar;
    v.precision = d->precision;
    const std::string type = cTypeName(v.precision);
    if (w.file.reverse && v.precision != Precision::Double)
      refuse(d->location(), "with --reverse, float and long double are not supported yet ('" + name + "')");
    const Node* init = d->init();
    std::string object = w.file.deriv(name);  // what is declared zeroed
    std::string text = first ? "" : " ";
    first = false;
    if (w.file.reverse) checkShadowing(w, name, d->location());
    w.localsInScope.push_back(name);
    if (array) {
      std::string bound = arrayBound(w.source, identifierEnd(w.source, d->location()));
      std::string size = bound.empty() ? std::to_string(d->arraySize) : bound;
      text += type + " " + name + "[" + size + "]";
      if (!isNumber(size)) size = "(" + size + ")";
      if (init) {
        if (scan(w, *init, false, "an initialiser list"))
          refuse(init->location(), "an initialiser list with active values is not supported: assign the elements "
                                   "one by one");
        if (w.file.reverse) checkInitialisedArray(w, c, *d);
        Range ir = init->range();
        text += " = " + oneLine(w.source, ir.begin, ir.end);
      }
      if (w.file.reverse) {
        text += ";";
        w.localAdjoints.push_back({w.file.deriv(name), size});
      } else {
        text += "; " + arrayDerivative(w, name, size + " * ad_GRAD_MAX", object, v.precision);
      }
    } else {
      // The initialiser's statement writes the whole derivative object.
      text += type + " " + name + ";";
      if (!w.file.reverse)
        text += " " + type + " " + w.file.deriv(name) + (init ? "[ad_GRAD_MAX];" : "[ad_GRAD_MAX] = {0};");
    }
    appendText(edit.pieces, text);
    ActiveVar& var = w.vars.add(d->decl, v, d->location());
    w.run.variables.push_back(d->decl);
    if (!w.file.reverse && !init) {
      PendingZeroing::Local local;
      local.elements.var = d->decl;
      local.elements.written.assign(array ? d->arraySize : 1, false);
      local.object = object;
      local.piece = edit.pieces.size() - 1;
      // The later declarators' initialisers run first.
      bool read = false;
      for (const Node* later = d->next; later && !read; later = later->next)
        if (later->kind == Kind::Variable && later->init())
          read = followStatement(w, *later->init(), local.elements).readsUnwritten;
      if (!read) pending.push_back(std::move(local));
    }
    if (!array && init) {
      StatementWork s;
      s.precision = wider(v.precision, statementPrecision(*init));
      ZEL* value = treeOf(w, s, expression(w, s, *init));
      s.emit(w, s.trees.node(ASSGN_T, s.trees.val(w.vars.valueName(var)), value));
      appendText(w.run.blocks, " ");
      s.out.appendTo(w.run.blocks);
      const Range ir = init->range();
      if (ir.begin <= ir.end && ir.end <= w.source.size())
        for (const std::string& word : identifiersOf(std::string_view(w.source).substr(ir.begin, ir.end - ir.begin)))
          w.run.names.insert(word);
    }
  }
  for (PendingZeroing::Local& local : pending) {
    local.at = edit.begin;
    w.zeroing.add(std::move(local));
  }
  w.edits.add(std::move(edit));
}

// Just past the ';' of a declaration, NONE when it is not in the file.
std::size_t declarationEnd(FunctionWalk& w, const Node& c) {
  const std::size_t end = c.range().end;
  if (end > 0 && end <= w.source.size() && w.source[end - 1] == ';') return end;
  const std::size_t past = pastSemicolon(w.source, end);
  return past == std::string::npos ? FunctionWalk::DeclarationRun::NONE : past;
}

// Whether evaluating e where it stands may change what a block of the run
// computes, or read what it sets: a call, an assignment, ++ or --, or a
// read of an active variable.
bool actsOnTheRun(FunctionWalk& w, const Node& e) {
  if (e.kind == Kind::Call || e.kind == Kind::CompoundAssign) return true;
  if (e.kind == Kind::Binary && isAssignment(e.opText())) return true;
  if (e.kind == Kind::Unary && (e.opText() == "++" || e.opText() == "--")) return true;
  if (e.kind == Kind::Name && w.vars.of(e)) return true;
  for (const Node* k = e.first; k; k = k->next)
    if (actsOnTheRun(w, *k)) return true;
  return false;
}

// Whether the run's blocks can wait past the declaration s: what s
// evaluates where it stands (a passive initialiser, an array's list) acts
// in no way on them, s declares no name their initialisers read (it would
// hide the one they mean), and its end is in the file.
bool canWaitPast(FunctionWalk& w, const Node& s) {
  if (s.kind != Kind::DeclStmt || declarationEnd(w, s) == FunctionWalk::DeclarationRun::NONE) return false;
  for (const Node* d = s.first; d; d = d->next) {
    if (d->kind != Kind::Variable) continue;
    if (w.run.names.count(d->decl->name)) return false;
    // A static's initialiser is a constant; a double's goes into its block.
    if (!d->init() || d->storage == Storage::Static || d->declaredType == TypeClass::Double) continue;
    if (d->declaredType == TypeClass::PointerToDouble && initialiserCanWait(w, *d->init())) continue;
    if (actsOnTheRun(w, *d->init())) return false;
  }
  return true;
}

// if (cond) s1 else s2;  while (cond) s;  do s while (cond);
// switch (e) s;  case e: s;  default: s;  label: s
// The condition (or case value) is checked, the statements walked.
void controlled(FunctionWalk& w, const Node& c) {
  if (takeOutConditionAssignments(w, c)) return;
  unsigned i = 0;
  for (const Node* k = c.first; k; k = k->next, ++i) {
    bool condition = false;
    if (c.kind == Kind::If || c.kind == Kind::While || c.kind == Kind::Switch) condition = i == 0;
    if (c.kind == Kind::Do) condition = i + 1 == c.childCount;
    if (c.kind == Kind::Case) condition = i + 1 < c.childCount;
    if (condition && c.kind == Kind::Case)
      scan(w, *k, false, "a case label");
    else if (condition)
      scanCondition(w, *k, "a condition");
    else
      statement(w, *k);
  }
}

// for (init; cond; step) body
void forStatement(FunctionWalk& w, const Node& c) {
  for (const Node* part = c.first; part && part != c.last; part = part->next) {
    if (part->kind != Kind::DeclStmt) {
      forHeaderPart(w, c, *part);
      continue;
    }
    for (const Node* d = part->first; d; d = d->next) {
      if (d->kind != Kind::Variable) continue;
      if (d->declaredType == TypeClass::PointerToDouble) {
        pointerInForHeader(w, *d);
        continue;
      }
      checkReserved(d->decl->name, d->location());
      if (d->declaredType != TypeClass::Other && d->declaredType != TypeClass::Record)
        refuse(d->location(), "a double declared in a for header is not supported: declare it before the loop");
      if (d->init()) scan(w, *d->init(), false, "a for header");
    }
  }
  if (c.last) statement(w, *c.last);
}

}  // namespace

Precision statementPrecision(const Node& e) {
  Precision widest = Precision::Double;
  bool any = false;
  std::vector<const Node*> work{&e};
  while (!work.empty()) {
    const Node* n = work.back();
    work.pop_back();
    if (n->kind == Kind::SizeOf) continue;
    if (n->type == TypeClass::Double && isExpression(n->kind)) {
      widest = any ? wider(widest, n->precision) : n->precision;
      any = true;
    }
    for (const Node* k = n->first; k; k = k->next) work.push_back(k);
  }
  return widest;
}

void beforeStatement(FunctionWalk& w, const Node& s) {
  if (w.run.end != FunctionWalk::DeclarationRun::NONE && !canWaitPast(w, s)) endDeclarationRun(w);
}

// The end of a run of declarations, an insertion past the last one (into
// the static one's there): the slot of the "(void) d_v;" lines, then the
// blocks of the initialisers in order. The run the body opens with always
// gets one, for the copies of the seeds.
void endDeclarationRun(FunctionWalk& w) {
  FunctionWalk::DeclarationRun& run = w.run;
  if (run.end == FunctionWalk::DeclarationRun::NONE) return;
  if (!run.blocks.empty() || !run.variables.empty() || run.opensBody) {
    std::size_t index = w.edits.size();
    while (index > 0 && w.edits[index - 1].begin == run.end && w.edits[index - 1].end == run.end) --index;
    if (index == w.edits.size()) {
      Edit edit;
      edit.begin = edit.end = run.end;
      index = w.edits.add(std::move(edit));
    }
    std::vector<Piece>& pieces = w.edits[index].pieces;
    const std::size_t slot = pieces.size();
    pieces.emplace_back();
    pieces.insert(pieces.end(), run.blocks.begin(), run.blocks.end());
    for (const Decl* d : run.variables) {
      ActiveVar& v = *w.vars.ofDecl(d);
      v.voidAt = run.end;
      v.piece = slot;
    }
    if (run.opensBody) {
      w.bodyRunEnd = run.end;
      w.bodyRunSlot = slot;
    }
  }
  run = FunctionWalk::DeclarationRun();
}

// statement: { ... } | declaration | control flow | return | e; | break; | goto L; ...
void statement(FunctionWalk& w, const Node& c) {
  w.statementAt = c.range().begin;
  switch (c.kind) {
    case Kind::Compound: {
      const std::size_t open = w.localsInScope.size();
      w.zeroing.enterSequence();
      for (const Node* s = c.first; s; s = s->next) {
        beforeStatement(w, *s);
        w.zeroing.beforeStatement(w, *s);
        statement(w, *s);
      }
      w.zeroing.leaveSequence();
      endDeclarationRun(w);
      w.localsInScope.resize(open);
      return;
    }
    case Kind::DeclStmt:
      declaration(w, c);
      w.run.end = declarationEnd(w, c);
      if (w.run.end == FunctionWalk::DeclarationRun::NONE) w.run = FunctionWalk::DeclarationRun();
      return;
    case Kind::If:
    case Kind::While:
    case Kind::Do:
    case Kind::Switch:
    case Kind::Case:
    case Kind::Default:
    case Kind::Label:
      return controlled(w, c);
    case Kind::For:
      return forStatement(w, c);
    case Kind::Goto:  // forward mode: the derivatives follow the jump
    case Kind::Break:
    case Kind::Continue:
    case Kind::Null:
      return;
    case Kind::Return:
      return returnStatement(w, c);
    case Kind::Asm:
      refuse(c.location(), "inline assembly is not supported");
    default:
      break;
  }
  if (isExpression(c.kind)) return expressionStatement(w, c);
  refuse(c.location(), std::string("this statement is not supported (") + c.kindName + ")");
}

}  // namespace cfront
