// What a block updates and mentions, and whether it fits a statement.
#include "pairing.h"

#include "block_evaluator.h"

#include <algorithm>

namespace zelcheck {

namespace {

// The variable of DERIV_T{NAME_A=adj}(VAR_T{NAME_A=x} ...), or "".
std::string derivativeName(ZEL* d) {
  if (!d || d->type() != DERIV_T || !d->d() || d->d()->type() != VAR_T) return "";
  const char* name = attrText(d->d(), NAME_A);
  return name ? name : "";
}

std::string valueName(ZEL* v) {
  if (!v || v->type() != VAL_T || !v->d() || v->d()->type() != VAR_T) return "";
  const char* name = attrText(v->d(), NAME_A);
  return name ? name : "";
}

// The derivative object that a statement of a block writes, or "".
std::string derivativeWritten(ZEL* s) {
  switch (s->type()) {
    case CALL_T: {
      ZEL* name = s->d();
      ZEL* list = name ? name->r() : nullptr;
      const char* routine = name ? attrText(name, NAME_A) : nullptr;
      if (!routine || !list || std::string(routine).compare(0, 11, "ad_adj_axpy") != 0) return "";
      ZEL* first = list->d();
      if (first && std::string(routine) == "ad_adj_axpy_n") first = first->r();
      return derivativeName(first);
    }
    case ASSGN_T: return derivativeName(s->d());
    case FOR_LOOP_T:
    case STMTS_T: {
      // A loop's body is its last child, STMTS_T(...).
      ZEL* body = s;
      if (s->type() == FOR_LOOP_T)
        for (body = s->d(); body && body->r(); body = body->r()) {
        }
      if (!body || body->type() != STMTS_T) return "";
      for (ZEL* b = body->d(); b; b = b->r()) {
        std::string name = derivativeWritten(b);
        if (!name.empty()) return name;
      }
      return "";
    }
    default: return "";
  }
}

}  // namespace

BlockShape blockShapeOf(ZEL* block) {
  BlockShape shape;
  std::string lastValue;
  for (ZEL* s = block->d(); s; s = s->r()) {
    if (shape.target.empty()) shape.target = derivativeWritten(s);
    if (s->type() == ASSGN_T && !valueName(s->d()).empty()) lastValue = valueName(s->d());
  }
  if (shape.target.empty()) shape.target = lastValue;
  // Every derivative object mentioned anywhere, by an explicit walk.
  std::vector<ZEL*> stack;
  if (block->d()) stack.push_back(block->d());
  while (!stack.empty()) {
    ZEL* n = stack.back();
    stack.pop_back();
    if (n->r()) stack.push_back(n->r());
    if (n->d()) stack.push_back(n->d());
    std::string name = derivativeName(n);
    if (!name.empty()) shape.derivatives.push_back(name);
  }
  std::sort(shape.derivatives.begin(), shape.derivatives.end());
  shape.derivatives.erase(std::unique(shape.derivatives.begin(), shape.derivatives.end()), shape.derivatives.end());
  return shape;
}

bool fits(const BlockShape& block, const StatementShape& statement) {
  if (block.target.empty()) return true;
  if (block.target != statement.target) return false;
  for (const std::string& name : block.derivatives)
    if (name != statement.target &&
        !std::binary_search(statement.activeReads.begin(), statement.activeReads.end(), name))
      return false;
  return true;
}

}  // namespace zelcheck
