// The per-statement working state; see statement_state.h.
#include "statement_state.h"

void StatementState::startPass() {
  liveChains = ChainTable();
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
