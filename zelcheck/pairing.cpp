// What a block updates and mentions, and whether it fits a statement.
#include "pairing.h"

#include "block_evaluator.h"
#include "runtime/routine_contract.h"

#include <algorithm>
#include <climits>
#include <optional>
#include <unordered_map>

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
      const char* text = name ? attrText(name, NAME_A) : nullptr;
      std::optional<ad_adj::Routine> routine = text ? ad_adj::routineNamed(text) : std::nullopt;
      if (!routine || !list) return "";
      ZEL* result = list->d();
      for (size_t i = 0; result && i < ad_adj::layoutOf(*routine).result(); ++i) result = result->r();
      return derivativeName(result);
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

std::string misfit(const BlockShape& block, const StatementShape& statement) {
  if (block.target.empty()) return "";
  if (block.target != statement.target)
    return "the block writes " + block.target + ", the statement " +
           (statement.target.empty() ? std::string("no variable") : statement.target);
  for (const std::string& name : block.derivatives)
    if (name != statement.target &&
        !std::binary_search(statement.activeReads.begin(), statement.activeReads.end(), name))
      return "the block mentions D(" + name + "), which the statement does not read";
  return "";
}

namespace {

// The choice of each block's statement among the statements that can have a
// block (eligible, by index into the statements), with the fewest faults
// over the next blocks; see pairing.h.
class Pairer {
 public:
  Pairer(const std::vector<const BlockShape*>& blocks, const std::vector<const StatementShape*>& statements)
      : blocks_(blocks), statements_(statements) {
    for (size_t i = 0; i < statements.size(); ++i)
      if (statements[i]->form != Form::LeftOut) eligible_.push_back(i);
  }

  Pairing run() {
    Pairing pairing;
    pairing.statementOf.resize(blocks_.size());
    size_t next = 0;  // the first eligible statement no block has passed
    for (size_t b = 0; b < blocks_.size(); ++b) {
      if (!feasible(b, next)) {
        pairing.unpaired = b;
        return pairing;
      }
      size_t chosen = choose(b, next);
      pairing.statementOf[b] = eligible_[chosen];
      next = chosen + 1;
    }
    return pairing;
  }

 private:
  bool fitsAt(size_t b, size_t e) const { return fits(*blocks_[b], *statements_[eligible_[e]]); }

  // Whether block b can go to eligible statement e or later and leave one
  // for every block after it.
  bool feasible(size_t b, size_t e) const { return eligible_.size() - std::min(e, eligible_.size()) >= blocks_.size() - b; }

  // The statements block b may go to after the blocks before it passed
  // next: next itself, and the later ones it fits within the lookahead,
  // leaving a statement for every later block.
  std::vector<size_t> choices(size_t b, size_t next) const {
    std::vector<size_t> out{next};
    size_t end = std::min(eligible_.size(), next + 1 + PAIRING_LOOKAHEAD);
    for (size_t e = next + 1; e < end && feasible(b, e); ++e)
      if (fitsAt(b, e)) out.push_back(e);
    return out;
  }

  // The faults of block b at eligible statement e, the blocks before it
  // having passed next: statements passed over, and a block that does not
  // fit.
  int faults(size_t b, size_t next, size_t e) const { return static_cast<int>(e - next) + (fitsAt(b, e) ? 0 : 1); }

  size_t choose(size_t b, size_t next) {
    if (fitsAt(b, next)) return next;
    std::vector<size_t> options = choices(b, next);
    if (options.size() == 1) return next;
    // Past the budget (only files made to defeat the pairing get there),
    // the first statement the block fits.
    if (budget_ <= 0) return options[1];
    memo_.clear();
    // Among equals the first statement that the block fits, as a block
    // normally goes there.
    size_t best = options[1];
    int bestCost = INT_MAX;
    for (size_t k = 0; k < options.size(); ++k) {
      size_t e = options[k];
      int cost = faults(b, next, e) + rest(b + 1, e + 1, 1);
      if (cost < bestCost || (cost == bestCost && k > 0 && best == next)) {
        best = e;
        bestCost = cost;
      }
    }
    return best;
  }

  // The fewest faults of blocks b and on, over the horizon, after the
  // blocks before them passed next; statements without a block at the end
  // count once the last block is placed.
  int rest(size_t b, size_t next, int depth) {
    if (b == blocks_.size()) return static_cast<int>(eligible_.size() - std::min(next, eligible_.size()));
    if (depth == PAIRING_HORIZON) return 0;
    if (!feasible(b, next)) return INT_MAX / 4;
    uint64_t key = (static_cast<uint64_t>(b) << 32) ^ static_cast<uint64_t>(next);
    auto found = memo_.find(key);
    if (found != memo_.end()) return found->second;
    int best = INT_MAX / 4;
    budget_ -= PAIRING_LOOKAHEAD;
    for (size_t e : choices(b, next)) best = std::min(best, faults(b, next, e) + rest(b + 1, e + 1, depth + 1));
    memo_.emplace(key, best);
    return best;
  }

  const std::vector<const BlockShape*>& blocks_;
  const std::vector<const StatementShape*>& statements_;
  std::vector<size_t> eligible_;
  std::unordered_map<uint64_t, int> memo_;
  // The comparisons of blocks with statements that the weighing of choices
  // may still make, so that the pairing stays linear in the file's size.
  long long budget_ = 20000000;
};

}  // namespace

Pairing pairBlocks(const std::vector<const BlockShape*>& blocks, const std::vector<const StatementShape*>& statements) {
  return Pairer(blocks, statements).run();
}

}  // namespace zelcheck
