// Expression adjoints: one sweep over a right-hand side.
//
// For every operator the sweep saves the operator's value in a fresh "loc"
// temporary (saveStmts), gives each non-constant operand an "adj" temporary
// initialised to zero (adjInitStmts), and prepends the statements that pass
// the operator's adjoint to its operands times the local partials
// (partialStmts), so the adjoint statements run in reverse evaluation order.
// Every occurrence of an active variable adds one gradient term.
#include "adjoint.h"
#include <zel/support/check.h>
#include <zel/walker/rule.h>

namespace {

bool isDifferentiableOperator(int type) {
  return type == ADD_T || type == SUB_T || type == MUL_T || type == DIV_T || type == MINUS_T;
}

}  // namespace

// expr: #(ADD_T expr expr) | #(SUB_T expr expr) | #(MUL_T expr expr)
//     | #(DIV_T expr expr) | #(MINUS_T expr) | #(VAL_T .) | passive
void Adjoint::expr(PCCTS_AST** root, PCCTS_AST** result, ZEL* adj) {
  Rule rule(*this, "expr", root, result);
  ZEL* n = rule.node;
  if (n && isDifferentiableOperator(n->type())) {
    rule.setResult(operatorRule(n, adj));
  } else if (rule.at(VAL_T)) {
    rule.setResult(activeVariable(n, adj));
  } else if (n && n->isConstNode()) {
    rule.setResult(deep(n));
  } else {
    rule.noViableAlt();
  }
  // After an error the result is null and the cursor stays on the node.
  if (*result) rule.next();
  rule.finish();
}

// Partials, by operator (l, r the operands, t the operator's local):
//   l + r: 1.0, 1.0    l - r: 1.0, -1.0    l * r: r, l
//   l / r: 1.0 / r, (-t) / r               -l: -1.0
ZEL* Adjoint::operatorRule(ZEL* op, ZEL* adj) {
  int errors = errorCount();
  MATCH(op, op->type());  // the caller chose the alternative by this type
  ZEL* opc = shallow(op);
  PCCTS_AST* cursor = op->d();
  ZEL* left = op->d();
  ZEL* adjL = left && !left->isConstNode() ? allocAdjoint(0.0) : nullptr;
  PCCTS_AST* vL = nullptr;
  expr(&cursor, &vL, adjL);
  if (errorCount() != errors) {
    delete adjL;
    return nullptr;
  }

  ZEL* right = static_cast<ZEL*>(cursor);
  bool needsRight = op->type() == MUL_T || op->type() == DIV_T;
  ZEL* adjR = nullptr;
  PCCTS_AST* vR = nullptr;
  if (right || needsRight) {
    adjR = right && !right->isConstNode() ? allocAdjoint(0.0) : nullptr;
    expr(&cursor, &vR, adjR);  // a missing operand is reported as a NULL tree
    if (errorCount() != errors) {
      delete adjL;
      delete adjR;
      return nullptr;
    }
  }

  ZEL* opv = static_cast<ZEL*>(PCCTS_AST::make(opc, vL, vR, nullptr));
  ZEL* t = getVar(work().sweep.locCount++, "loc");
  ZEL* save = shallow(opv);
  save->setType(ASSGN_T);
  PCCTS_AST::make(save, t, opv, nullptr);
  work().sweep.appendSave(save);

  ZEL* pL = nullptr;
  ZEL* pR = nullptr;
  switch (op->type()) {
    case ADD_T:
      if (adjL) pL = getConst(1.0);
      if (adjR) pR = getConst(1.0);
      break;
    case SUB_T:
      if (adjL) pL = getConst(1.0);
      if (adjR) pR = getConst(-1.0);
      break;
    case MUL_T:
      if (adjL) pL = deep(vR);
      if (adjR) pR = deep(vL);
      break;
    case DIV_T:
      if (adjL) pL = static_cast<ZEL*>(PCCTS_AST::make(new ZEL(DIV_T), getConst(1.0), deep(vR), nullptr));
      if (adjR) {
        ZEL* negated = static_cast<ZEL*>(PCCTS_AST::make(new ZEL(MINUS_T), deep(t), nullptr));
        pR = static_cast<ZEL*>(PCCTS_AST::make(new ZEL(DIV_T), negated, deep(vR), nullptr));
      }
      break;
    case MINUS_T:
      if (adjL) pL = getConst(-1.0);
      break;
  }
  if (adjL && pL) addPartial(adjL, pL, adj);
  if (adjR && pR) addPartial(adjR, pR, adj);
  delete adjL;  // only copies of the operands' adjoints are linked
  delete adjR;
  work().sweep.doneWithOperands(op);  // all that is kept of them is copied
  return deep(t);
}

// adjOperand = adjOperand + partial * adj, made or left for the pass
// (SweepResults::addPartial).
void Adjoint::addPartial(ZEL* adjOperand, ZEL* partial, ZEL* adj) {
  ZEL_INVARIANT(adj, "adjoint");
  work().sweep.addPartial(adjOperand, partial, adj);
}

// One gradient term: the adjoint reaching this occurrence and the variable's
// derivative reference (in the inline form, their product at component !!i_0).
ZEL* Adjoint::activeVariable(ZEL* v, ZEL* adj) {
  MATCH(v, VAL_T);
  ZEL* name = v->d();
  WILDCARD(name);
  if (!name) return nullptr;
  ZEL_INVARIANT(adj, "adjoint");
  ZEL* value = shallow(v);
  value->setDown(deep(name));
  ZEL* d = derivativeOf(value);
  ZEL* a = deep(adj);
  SweepResults& w = work().sweep;
  if (!options.inlineGrad) {
    w.appendTerm(a);
    w.appendTerm(d);
  } else {
    w.appendTerm(static_cast<ZEL*>(PCCTS_AST::make(new ZEL(MUL_T), a, indexed(d), nullptr)));
  }
  ++w.numTerms;
  return value;
}
