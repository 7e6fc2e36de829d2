// The per-statement working state; see statement_state.h.
#include "statement_state.h"

StatementState::~StatementState() {
  for (const DeferredPartial& d : deferred_) {
    delete d.target;
    d.partial->tfree();
    delete d.adj;
  }
  if (deferredTail_) deferredTail_->tfree();
}

// Newest first, as prependPartial orders them: the adjoint statements run
// in reverse evaluation order.
ZEL* StatementState::takeDeferred() {
  if (deferred_.empty()) {
    ZEL* tail = deferredTail_;
    deferredTail_ = nullptr;
    return tail;
  }
  DeferredPartial d = deferred_.back();
  deferred_.pop_back();
  ZEL* product = static_cast<ZEL*>(PCCTS_AST::make(new ZEL(MUL_T), d.partial, d.adj, nullptr));
  ZEL* sum = static_cast<ZEL*>(PCCTS_AST::make(new ZEL(ADD_T), d.target->shallowCopy(), product, nullptr));
  return static_cast<ZEL*>(PCCTS_AST::make(new ZEL(ASSGN_T), d.target, sum, nullptr));
}

void StatementState::startPass() {
  liveChains = ChainTable();
  passed.clear();
  releasedAtEnd.clear();
  renameIndex_.clear();
  renamed_.clear();
  loopIndex.clear();
  chains_.clear();
  locCount = adjCount = 0;
  vars.clear();
}

Chain* StatementState::keepChain(std::unique_ptr<Chain> chain) {
  chains_.push_back(std::move(chain));
  return chains_.back().get();
}

StatementState::Renamed* StatementState::addRenamed(std::string_view old, std::string name) {
  renamed_.push_back(std::unique_ptr<Renamed>(new Renamed{std::string(old), std::move(name), nullptr}));
  Renamed* entry = renamed_.back().get();
  renameIndex_.insert(zel::NameKey(entry->old), entry);
  return entry;
}
