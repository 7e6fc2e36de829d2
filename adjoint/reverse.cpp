// Statement reversal: one block of generated statements per statement.
//
// A copy y = x becomes a call of ad_adj_axpy_copy and the copy. Any other
// assignment gets the expression sweep (forward statements, adjoint
// initialisations, adjoint statements), then the assembly of y's derivative
// object from the gradient terms (a library call, or an inline loop over the
// gradient's components), then the assignment itself; the block is then
// simplified. An intrinsic statement, whose partials are given, gets only
// the assembly.
#include <csetjmp>
#include <cstdio>

#include "adjoint.h"
#include <zel/support/message_form.h>
#include <zel/walker/rule.h>

// reverse: #(ASSGN_T #(VAL_T .) #(VAL_T .))   copy form (by trial match)
//        | #(ASSGN_T . expr)                   general form
//        | #(INTRINSIC_T . . .)                intrinsic form
void Adjoint::reverse(PCCTS_AST** root, PCCTS_AST** result) {
  Rule rule(*this, "reverse", root, result);
  ZEL* stmt = rule.node;
  int errors = errorCount();
  ZEL* block = nullptr;
  if (isCopyForm(stmt)) {
    block = copyForm(stmt);
  } else if (rule.at(ASSGN_T)) {
    block = generalForm(stmt);
  } else if (rule.at(INTRINSIC_T)) {
    block = intrinsicForm(stmt);
  } else {
    rule.noViableAlt();
  }
  if (block && errorCount() == errors) {
    rule.setResult(block);
    rule.next();
  }
  rule.finish();
}

// Only MATCH runs between setjmp and a failing check, so the jump crosses no
// frame that holds an object with a destructor.
bool Adjoint::isCopyForm(ZEL* stmt) {
  STreeParser saved;
  save_state(&saved);
  guessing = 1;
  if (setjmp(guess_return) == 0) {
    MATCH(stmt, ASSGN_T);
    MATCH(stmt->d(), VAL_T);
    MATCH(stmt->d()->r(), VAL_T);
    restore_state(&saved);
    return true;
  }
  restore_state(&saved);
  return false;
}

// y = x becomes ad_adj_axpy_copy(D(y), D(x)) followed by the copy itself.
// It makes no temporaries, is the same whatever the inline and arity options
// say, and is not simplified.
ZEL* Adjoint::copyForm(ZEL* stmt) {
  MATCH(stmt, ASSGN_T);
  ZEL* s = shallow(stmt);
  ZEL* l = deep(stmt->d());
  ZEL* r = deep(stmt->d()->r());
  SweepResults& w = work().sweep;
  w.assembleArgs = static_cast<ZEL*>(PCCTS_AST::make(new ZEL(LIST_T), derivativeOf(l), derivativeOf(r), nullptr));
  ZEL* name = getAssembleFuncName(ad_adj::COPY);
  ZEL* call = newCallNode(name, w.assembleArgs);
  delete name;
  call->addAttr(NO_SIDE_EFFECT_A, 1);
  PCCTS_AST::make(s, l, r, nullptr);
  return static_cast<ZEL*>(PCCTS_AST::make(new ZEL(STMTS_T), call, s, nullptr));
}

// y = e: the sweep of e (expr) fills the forward statements, the adjoint
// initialisations, the adjoint statements and the gradient terms; the block
// joins them in this order, then the assembly of D(y) from the terms, then
// y = v with v the value expression of e. Unless GRAD_NO_OPTIMIZE is 1 the
// simplified copy of the block is the result. A statement the sweep rejects,
// or whose left-hand side is no value, gives null (the error is reported).
ZEL* Adjoint::generalForm(ZEL* stmt) {
  MATCH(stmt, ASSGN_T);
  ZEL* lhs = stmt->d();
  WILDCARD(lhs);
  if (!lhs) return nullptr;
  ZEL* s = shallow(stmt);
  ZEL* l = deep(lhs);
  // The simplification pass lists the block's temporaries afresh, so the
  // sweep's names need not be kept, and it makes the adjoint statements
  // and initialisations itself. The sweep takes the statement's tree, which
  // reverseStatement frees afterwards.
  if (!options.noOptimize) work().vars.ignoreUntilCleared();
  SweepResults& w = work().sweep;
  w.begin(options.noOptimize ? SweepForm::Whole : SweepForm::ForThePass, SweepInput::Freed, work().thresholds);
  ZEL* adj = allocAdjoint(1.0);
  PCCTS_AST* cursor = lhs->r();
  PCCTS_AST* value = nullptr;
  expr(&cursor, &value, adj);
  delete adj;  // the rules linked copies of it only
  if (!value) return nullptr;
  // The sweep made copies of all it keeps: the right-hand side goes before
  // the block is simplified.
  if (PCCTS_AST* rhs = lhs->right()) {
    lhs->setRight(nullptr);
    rhs->tfree();
  }
  if (l->type() != VAL_T && zel::locatedMessages()) {
    report("parse error: in rule reverse, the assigned node is %s, not a value (VAL_T)\n", type2Name(l->type()));
    return nullptr;
  }
  if (l->type() != VAL_T) {
    report("parse error: in rule reverse, the assigned node is of type %d, not a value "
           "(paOp1->type() == VAL_T in adjoint)\n", l->type());
    return nullptr;
  }

  ZEL* head = nullptr;
  ZEL* last = nullptr;
  linkSiblings(head, last, w.saveStmts, w.saveTail());
  linkSiblings(head, last, w.adjInitStmts, w.adjInitTail());
  linkSiblings(head, last, w.partialStmts, w.partialTail());
  w.assembleStmt = assembleStatement(l);
  ZEL* assignment = static_cast<ZEL*>(PCCTS_AST::make(s, l, value, nullptr));
  ZEL* block = new ZEL(STMTS_T);
  if (options.noOptimize) {
    linkSiblings(head, last, w.assembleStmt);
    linkSiblings(head, last, assignment);
    block->setDown(head);
    return block;
  }
  // The adjoint statements and what follows them reach the pass after the
  // block's own statements, the saves (of which there may be none).
  w.assembleStmt->setRight(assignment);
  w.deferTail(w.assembleStmt);
  block->setDown(head);
  ZEL* simplified = simplifySweepBlock(block);
  block->tfree();  // the simplified block is made of new nodes only
  return simplified;
}

// The two layouts: #(INTRINSIC_T{ARITY_A=1} . y #(. x1 p1))
//              and #(INTRINSIC_T{ARITY_A=2} . y #(. x1 x2 p1 p2))
ZEL* Adjoint::intrinsicForm(ZEL* stmt) {
  MATCH(stmt, INTRINSIC_T);
  ZEL* c1 = stmt->d();
  WILDCARD(c1);
  ZEL* y = c1 ? c1->r() : nullptr;
  if (c1) WILDCARD(y);
  ZEL* c3 = y ? y->r() : nullptr;
  if (y) WILDCARD(c3);
  if (!c3) return nullptr;
  int arity = 0;
  stmt->getAttr(ARITY_A, &arity);
  int children = c3->d() ? c3->d()->nsiblings() : 0;
  if ((arity != 1 && arity != 2) || children < 2 * arity) {
    const char* text = stmt->getAttr(ARITY_A);
    report("parse error: in rule reverse, intrinsic with ARITY_A %s and %d argument nodes fits "
           "neither layout (x1 p1 or x1 x2 p1 p2)\n", text ? text : "missing", children);
    return nullptr;
  }
  SweepResults& w = work().sweep;
  w.numTerms = arity;
  ZEL* yCopy = deep(y);
  ZEL* args = deep(c3);
  ZEL* x[2] = {args->d(), nullptr};
  if (arity == 2) x[1] = x[0]->r();
  ZEL* p = static_cast<ZEL*>(args->d()->sibling_index(arity + 1));
  for (int j = 0; j < arity; ++j, p = p->r()) {
    if (options.inlineGrad) {  // p_j * D(x_j)[!!i_0], as for an assignment
      w.appendTerm(static_cast<ZEL*>(PCCTS_AST::make(new ZEL(MUL_T), shallow(p), indexed(derivativeOf(x[j])), nullptr)));
    } else {
      w.appendTerm(shallow(p));
      w.appendTerm(derivativeOf(x[j]));
    }
  }
  w.assembleStmt = assembleStatement(yCopy);
  ZEL* block = new ZEL(STMTS_T);
  block->addLastChild(w.assembleStmt);
  return block;
}

// Call form: ad_adj_axpy_K(D(y), terms...) for K terms up to maxArity, else
// ad_adj_axpy_n(K, D(y), terms...), as runtime/routine_contract.h lays them
// out. Inline form: a loop over the components.
ZEL* Adjoint::assembleStatement(ZEL* y) {
  const SweepResults& w = work().sweep;
  if (options.inlineGrad) {
    // Without terms the derivative object becomes zero, as ad_adj_axpy_n(0, D(y)) makes it.
    ZEL* terms = w.numTerms > 0 ? w.assembleArgs : getConst(0.0);
    ZEL* dy = indexed(derivativeOf(y));
    ZEL* body = static_cast<ZEL*>(PCCTS_AST::make(new ZEL(ASSGN_T), dy, terms, nullptr));
    return inlineLoop(body);
  }
  const ad_adj::Routine routine = ad_adj::routineFor(w.numTerms, options.maxArity);
  ZEL* name = getAssembleFuncName(routine);
  ZEL* list = static_cast<ZEL*>(PCCTS_AST::make(new ZEL(LIST_T), derivativeOf(y), w.assembleArgs, nullptr));
  if (routine.form == ad_adj::Form::Counted) list->insertFirstChild(getConst(w.numTerms));
  ZEL* call = newCallNode(name, list);
  delete name;
  call->addAttr(NO_SIDE_EFFECT_A, 1);
  return call;
}

// for (!!i_0 = 0; !!i_0 < ad_GRAD_MAX; !!i_0 += 1) { body }
ZEL* Adjoint::inlineLoop(ZEL* body) {
  ZEL* i = getVar(0, "i");
  ZEL* bound = getConst(options.gradMaxName.text());
  ZEL* stmts = static_cast<ZEL*>(PCCTS_AST::make(new ZEL(STMTS_T), body, nullptr));
  return static_cast<ZEL*>(
      PCCTS_AST::make(new ZEL(FOR_LOOP_T), i, getConst(0), bound, getConst(1), stmts, nullptr));
}

// Component !!i_0 of a derivative reference.
ZEL* Adjoint::indexed(ZEL* deriv) {
  deriv->addLastChild(PCCTS_AST::make(new ZEL(LIST_T), getVar(0, "i"), nullptr));
  return deriv;
}
