// The pass's statement sources; see statement_source.h.
#include "statement_source.h"

#include "pass_state.h"
#include "sweep_results.h"

ZEL* BlockSource::next() {
  ZEL* stmt = next_;
  if (stmt) next_ = stmt->r();
  return stmt;
}

// Each statement leaves the block before the pass takes it, so the pass
// keeps or frees all of it; the deferred tail (the assembly and the
// assignment) comes as a list, and waits in the block likewise.
ZEL* SweepSource::next() {
  ZEL* stmt = block_->d();
  if (!stmt) {
    if (!deferredBegun_) {
      deferredBegun_ = true;
      pass_.enterInitialisations(sweep_);
    }
    stmt = sweep_.takeDeferred();
    if (!stmt) return nullptr;
  }
  block_->setDown(stmt->r());
  return stmt;
}

PassSize SweepSource::size() const {
  return {sweep_.variables(), sweep_.statements(), sweep_.locCount, sweep_.adjCount};
}
