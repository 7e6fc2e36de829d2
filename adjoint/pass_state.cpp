// The simplification pass's state; see pass_state.h.
#include "pass_state.h"

#include "sweep_results.h"

namespace {

// Swapping with an empty vector gives the storage back; clear() would keep the capacity.
template <class Vector>
void release(Vector& v) {
  Vector().swap(v);
}

}  // namespace

void PassState::start(const PassSize& size, const BlockThresholds& thresholds) {
  liveChains = ChainTable();
  passed.clear();
  releasedAtEnd.clear();
  freeKeptCopies();
  chains_.clear();
  loopIndex.clear();
  inLoopBody = false;
  initialisations_ = nullptr;
  size_ = size;
  // The test against zero keeps a block without temporaries on the by-name table even when the
  // threshold is 0.
  numbered_ = size.locs + size.adjs > 0 && size.locs + size.adjs >= thresholds.numberedTemporaries;
  if (numbered_)
    liveChains.numberTemporaries(size.locs, size.adjs);
  else if (size.statements)
    liveChains.reserve(size.variables + 1);
  passed.reserve(size.statements);
  chains_.reserve(size.statements);
}

// Each chain has its own allocation, so the returned pointer stays good while chains_ grows.
Chain* PassState::keepChain(std::unique_ptr<Chain> chain) {
  chains_.push_back(std::move(chain));
  return chains_.back().get();
}

void PassState::enterInitialisations(const SweepResults& sweep) {
  if (initialisations_) return;
  // Set before the early return below, because initialisedValue needs it even when there are no
  // copies to drop; later calls then do nothing until start resets it.
  initialisations_ = &sweep;
  if (!liveChains.hasCopiesReadingVariables()) return;
  for (size_t i = 0; i < sweep.notedInitialisations(); ++i) {
    std::string name = sweep.notedName(i);
    liveChains.dropCopiesReading(zel::NameKey(name));
  }
}

ZEL* PassState::initialisedValue(std::string_view name) const {
  // A live definition takes precedence over the noted initial value.
  if (!initialisations_ || liveChains.find(name)) return nullptr;
  return initialisations_->initialValue(name);
}

void PassState::freeKeptCopies() {
  for (ZEL* copy : keptCopies) copy->tfree();
  keptCopies.clear();
}

void PassState::end() {
  liveChains = ChainTable();
  release(chains_);
  freeKeptCopies();
  release(keptCopies);
  release(passed);
  release(releasedAtEnd);
}
