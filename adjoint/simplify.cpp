// The forward simplification pass over one generated block.
//
// Walking the statements in order, the pass copies each one, records every
// assignment as a definition, replaces a read of a variable by its last
// assigned value when that value is a variable, derivative object, temporary
// or constant (copy propagation), and folds arithmetic on constants. At the
// end the assignments to temporaries nobody reads are removed and the rest
// renumbered (chains.cpp). The statements come from a source, which also
// says how the pass takes the nodes it keeps (statement_source.h): copies
// of a caller's block, or the nodes of the sweep's own block, which is
// needed no more once the pass has passed it.
#include <cstdio>
#include <cstring>
#include <sstream>
#include <vector>

#include "adjoint.h"
#include <zel/support/message_form.h>
#include <zel/support/messages.h>
#include <zel/support/number_text.h>
#include <zel/walker/rule.h>

namespace {

bool isCopyable(PCCTS_AST* value) {
  if (!value) return false;
  int type = value->type();
  return type == VAL_T || type == DERIV_T || type == CONST_T || type == LOC_T;
}

// A constant's value when its text is a number with a period and nothing
// after it; integers and suffixed numbers are not folded.
double constantValue(ZEL* constant) {
  const char* text = constant->getAttr(VALUE_A);
  if (!text || !std::strchr(text, '.')) return NOT_A_CONSTANT;
  double value;
  return scanWholeNumber(text, &value) ? value : NOT_A_CONSTANT;
}

bool isConstant(double value) { return value != NOT_A_CONSTANT; }

}  // namespace

// stmt_list2: #(STMTS_T (stmt2)*)
void Adjoint::stmt_list2(PCCTS_AST** root, PCCTS_AST** result) {
  Rule rule(*this, "stmt_list2", root, result);
  if (!rule.at(STMTS_T)) {
    rule.noViableAlt();
    rule.finish();
    return;
  }
  ZEL* list = rule.node;
  MATCH(list, STMTS_T);
  ZEL* out = shallow(list);
  BlockSource source(list);
  passOver(source, out);
  rule.next();
  rule.setResult(out);
  rule.finish();
}

// The sweep's block, simplified into a new STMTS_T; the block is left
// empty, its statements taken or freed.
ZEL* Adjoint::simplifySweepBlock(ZEL* block) {
  ZEL* out = shallow(block);
  SweepSource source(block, work().sweep, work().pass);
  passOver(source, out);
  return out;
}

// For each statement from the source, stmt2; then elim over what it made,
// and the renaming of the survivors.
void Adjoint::passOver(StatementSource& source, ZEL* out) {
  StatementState& w = work();
  // The rules take their nodes through source until the pass ends, also
  // when a fatal error leaves it.
  struct Using {
    StatementSource*& current;
    StatementSource* const outer;
    ~Using() { current = outer; }
  } using_{source_, source_};
  source_ = &source;
  w.startPass(source.size());
  StatementList& passed = w.pass.passed;
  while (ZEL* next = source.next()) {
    PCCTS_AST* cursor = next;
    PCCTS_AST* stmt = nullptr;
    stmt2(&cursor, &stmt);
    for (ZEL* s = static_cast<ZEL*>(stmt); s;) {
      ZEL* following = s->r();
      s->setRight(nullptr);
      passed.push_back(s);
      removeSettledCopy(passed.size() - 1);
      s = following;
    }
  }
  out->setDown(elimListed(passed));
  w.pass.end();
  w.sweep.releaseNotedPlaces();
  w.renaming.start(w.pass.numbersTemporaries(), w.pass.size().locs, w.pass.size().adjs);
  rename(out);
  w.renaming.release();
}

// stmt2: #(ASSGN_T . expr2) | #(CALL_T . #(LIST_T . (expr2)*))
//      | #(FOR_LOOP_T . . . . #(STMTS_T (loopStmt)*)) | .
void Adjoint::stmt2(PCCTS_AST** root, PCCTS_AST** result) {
  Rule rule(*this, "stmt2", root, result);
  ZEL* n = rule.node;
  ZEL* after = n ? n->r() : nullptr;
  if (rule.at(ASSGN_T)) {
    MATCH(n, ASSGN_T);
    ZEL* lhs = n->d();
    ZEL* s = node(n);
    WILDCARD(lhs);
    if (lhs) {
      PCCTS_AST* cursor = lhs->r();
      PCCTS_AST* value = nullptr;
      expr2(&cursor, &value);
      drop(cursor);  // children after the value
      PCCTS_AST::make(s, tree(lhs), value, nullptr);
      Chain* chain = work().pass.keepChain(std::make_unique<Chain>(s, isCopyable(value) ? static_cast<ZEL*>(value) : nullptr));
      chain->setOrder(static_cast<int>(work().pass.passed.size()));  // where the list will take s
      addChain(chain);
    }
    rule.setResult(s);
  } else if (rule.at(CALL_T)) {
    MATCH(n, CALL_T);
    ZEL* name = n->d();
    ZEL* call = node(n);
    WILDCARD(name);
    ZEL* args = name ? name->r() : nullptr;
    if (name) MATCH(args, LIST_T);
    if (name) {
      drop(args && args->type() == LIST_T ? args->r() : args);  // what follows the name and the list
      call->addLastChild(tree(name));
    }
    if (args && args->type() == LIST_T) {
      ZEL* first = args->d();
      ZEL* list = node(args);
      WILDCARD(first);
      if (first) {
        // The first argument is copied, not simplified: in a call with a
        // fixed arity it is the derivative object the call writes, which is
        // no read of a variable (no copy value may replace it, and it counts
        // no use); in ad_adj_axpy_n it is the number of terms, an integer
        // constant that nothing would fold.
        PCCTS_AST* rest = first->r();
        list->addLastChild(tree(first));
        simplifyEach(rest, list->d());
      }
      call->addLastChild(list);
    }
    rule.setResult(call);
  } else if (rule.at(FOR_LOOP_T)) {
    rule.setResult(loop(n));
  } else if (n) {
    rule.setResult(tree(n));
  } else {
    rule.noViableAlt();
  }
  if (*result) rule.node = after;
  rule.finish();
}

// The inline gradient loop is simplified inside: its products read the
// "adj" temporaries, so they count as uses and receive the copies, and every
// term of the body's assignment is kept; only in the body do derivative
// references keep their component index. The loop's index, bounds and step
// are copied as they are, and the index is noted so that rename declares it.
// The loop defines no variable as a whole, so it enters no chain.
ZEL* Adjoint::loop(ZEL* n) {
  MATCH(n, FOR_LOOP_T);
  ZEL* child = n->d();
  ZEL* out = node(n);
  if (child && child->type() == LOC_T && child->getAttr(NAME_A)) work().pass.loopIndex = child->getAttr(NAME_A);
  for (int i = 0; i < 4 && child; ++i) {
    ZEL* next = child->r();
    out->addLastChild(tree(child));
    child = next;
  }
  bool outer = work().pass.inLoopBody;
  work().pass.inLoopBody = true;
  while (child) {
    ZEL* next = child->r();
    if (child->type() != STMTS_T) {
      out->addLastChild(tree(child));
    } else {
      ZEL* stmt = child->d();
      ZEL* body = node(child);
      while (stmt) {
        ZEL* following = stmt->r();
        body->addLastChild(loopStatement(stmt));
        stmt = following;
      }
      out->addLastChild(body);
    }
    child = next;
  }
  work().pass.inLoopBody = outer;
  return out;
}

// loopStmt: #(ASSGN_T . (expr2)+) | stmt2
ZEL* Adjoint::loopStatement(ZEL* stmt) {
  PCCTS_AST* result = nullptr;
  if (stmt->type() != ASSGN_T || !stmt->d()) {
    PCCTS_AST* cursor = stmt;
    stmt2(&cursor, &result);
    return static_cast<ZEL*>(result);
  }
  ZEL* lhs = stmt->d();
  PCCTS_AST* rest = lhs->r();
  ZEL* out = node(stmt);
  out->addLastChild(tree(lhs));
  simplifyEach(rest, out->d());
  return out;
}

// Simplifies each expression of the list from first on and links the
// results, in order, after last.
void Adjoint::simplifyEach(PCCTS_AST* first, ZEL* last) {
  ZEL* head = last;
  PCCTS_AST* cursor = first;
  while (cursor) {
    PCCTS_AST* before = cursor;
    PCCTS_AST* next = before->right();
    PCCTS_AST* value = nullptr;
    expr2(&cursor, &value);
    linkSiblings(head, last, static_cast<ZEL*>(value));
    if (cursor == before) {
      cursor = next;
      if (!value) source_->dropNode(before);  // left as it was: nothing of it is kept
    }
  }
}

// expr2: #(VAL_T .) | #(DERIV_T .) | LOC_T | CONST_T
//      | #(ADD_T expr2 expr2) | #(SUB_T expr2 expr2) | #(MUL_T expr2 expr2)
//      | #(DIV_T expr2 expr2) | #(MINUS_T expr2) | .
double Adjoint::expr2(PCCTS_AST** root, PCCTS_AST** result) {
  Rule rule(*this, "expr2", root, result);
  ZEL* n = rule.node;
  ZEL* after = n ? n->r() : nullptr;
  double value = NOT_A_CONSTANT;
  int type = n ? n->type() : 0;
  if (type == VAL_T || type == DERIV_T) {
    ZEL* name = n->d();
    ZEL* copy = node(n);
    WILDCARD(name);
    // The name child only; a derivative reference in the inline loop's body
    // also keeps the component index the loop gave it.
    if (name) {
      if (type == DERIV_T && work().pass.inLoopBody) {
        copy->setDown(source_->keepWithSiblings(name));
      } else {
        drop(name->r());
        copy->setDown(tree(name));
      }
    }
    value = reference(copy, result);
  } else if (type == LOC_T) {
    drop(n->d());
    value = reference(node(n), result);
  } else if (type == CONST_T) {
    drop(n->d());
    rule.setResult(node(n));
    value = constantValue(n);
  } else if (type == ADD_T || type == SUB_T || type == MUL_T || type == DIV_T || type == MINUS_T) {
    value = fold(n, result);
  } else if (n) {
    rule.setResult(tree(n));
  } else {
    rule.noViableAlt();
  }
  if (*result) rule.node = after;
  rule.finish();
  return value;
}

// A read of a variable with a known copy value becomes that value; the read
// then counts on the copy's own definition, if it has one.
double Adjoint::reference(ZEL* copy, PCCTS_AST** result) {
  Definition definition = searchChain(copy);
  if (!definition)
    if (ZEL* initial = initialisedValue(copy)) {
      ZEL* replaced = deep(initial);
      copy->tfree();
      *result = replaced;
      return constantValue(replaced);
    }
  if (!definition.copy()) {
    definition.addUse();
    *result = copy;
    return NOT_A_CONSTANT;
  }
  ZEL* replaced = deep(definition.copy());
  copy->tfree();
  searchChain(replaced).addUse();
  *result = replaced;
  return replaced->type() == CONST_T ? constantValue(replaced) : NOT_A_CONSTANT;
}

// expr2's operator alternative: simplifies the operands in order (a second
// one only if present, further ones dropped), then takes the first rewrite
// below that applies to the operator: an operation on two known constants
// becomes one constant; an identity with 0, 1 or -1 is removed; otherwise
// the operator is kept over the simplified operands. A test on one
// operand's value is reached only when the other is no constant. Returns
// the result's value when it is a known constant, else NOT_A_CONSTANT.
double Adjoint::fold(ZEL* n, PCCTS_AST** result) {
  MATCH(n, n->type());  // the caller chose the alternative by this type
  PCCTS_AST* cursor = n->d();
  ZEL* c = node(n);
  PCCTS_AST* L = nullptr;
  PCCTS_AST* R = nullptr;
  double a = expr2(&cursor, &L);
  double b = NOT_A_CONSTANT;
  if (cursor) b = expr2(&cursor, &R);
  drop(cursor);  // further operands
  bool both = isConstant(a) && isConstant(b);
  // What a rewrite leaves out of its result is freed: the operator's copy
  // and any operand that is not kept.
  auto discard = [&](PCCTS_AST* kept) {
    if (c != kept) delete c;
    if (L && L != kept) L->tfree();
    if (R && R != kept) R->tfree();
  };
  auto constant = [&](double v) {
    discard(nullptr);
    *result = getConst(v);
    return v;
  };
  auto keep = [&]() {
    *result = PCCTS_AST::make(c, L, R, nullptr);
    return NOT_A_CONSTANT;
  };
  auto negate = [&](PCCTS_AST* operand) {
    if (!operand) return keep();
    if (operand != L && L) L->tfree();
    if (operand != R && R) R->tfree();
    c->setType(MINUS_T);
    *result = PCCTS_AST::make(c, operand, nullptr);
    return NOT_A_CONSTANT;
  };
  // An identity that would leave nothing (an operator given one operand)
  // keeps the operator as it is.
  auto operand = [&](PCCTS_AST* x) {
    if (!x) return keep();
    discard(x);
    *result = x;
    return NOT_A_CONSTANT;
  };
  // -(-x): the inner operator's operand list (x) is kept, the node goes.
  auto unwrap = [&]() {
    PCCTS_AST* x = L->down();
    if (!x) return keep();
    L->setDown(nullptr);
    discard(nullptr);
    *result = x;
    return NOT_A_CONSTANT;
  };
  switch (n->type()) {
    case ADD_T:
      if (both) return constant(a + b);   // c1 + c2 --> c
      if (a == 0.0) return operand(R);    // 0 + x --> x
      if (b == 0.0) return operand(L);    // x + 0 --> x
      return keep();
    case SUB_T:
      if (both) return constant(a - b);   // c1 - c2 --> c
      if (a == 0.0) return negate(R);     // 0 - x --> -x
      if (b == 0.0) return operand(L);    // x - 0 --> x
      return keep();
    case MUL_T:
      if (both) return constant(a * b);   // c1 * c2 --> c
      if (a == 0.0 || b == 0.0) {         // 0 * x, x * 0 --> 0
        discard(nullptr);
        *result = getConst(0.0);
        return 0.0;
      }
      if (a == 1.0) return operand(R);    // 1 * x --> x
      if (b == 1.0) return operand(L);    // x * 1 --> x
      if (a == -1.0) return negate(R);    // -1 * x --> -x
      if (b == -1.0) return negate(L);    // x * -1 --> -x
      return keep();
    case DIV_T:
      if (both) {                         // c1 / c2 --> c
        if (b == 0.0) {
          std::ostringstream quotient;  // numbers as the standard streams write them
          quotient << a << "/" << b;
          zel::noteWarning();
          zel::writeMessage(stderr, zel::locatedMessages()
                                        ? zel::locatedLine(zel::Severity::Warning, zel::currentPlace(),
                                                           "dividing by zero: " + quotient.str())
                                        : "Dividing by zero: " + quotient.str() + "\n");
        }
        return constant(a / b);
      }
      if (a == 0.0) {                     // 0 / x --> 0
        discard(nullptr);
        *result = getConst(0.0);
        return 0.0;
      }
      if (b == 1.0) return operand(L);    // x / 1 --> x
      return keep();
    default:  // MINUS_T
      if (isConstant(a)) return constant(-a);                 // -(c) --> c'
      if (L && L->type() == MINUS_T) return unwrap();         // -(-x) --> x
      return keep();
  }
}
