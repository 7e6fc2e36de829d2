// The per-statement working state; see statement_state.h.
#include "statement_state.h"

void StatementState::startPass() {
  liveChains = ChainTable();
  renameMap.clear();
  loopIndex.clear();
  chains_.clear();
  locCount = adjCount = 0;
  vars.clear();
}

Chain* StatementState::keepChain(std::unique_ptr<Chain> chain) {
  chains_.push_back(std::move(chain));
  return chains_.back().get();
}
