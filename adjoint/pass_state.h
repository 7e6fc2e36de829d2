// The state of the simplification pass over one block.
//
// The live definitions (ChainTable), the chains the pass made, the list of
// simplified statements with the removals it made early, and where the pass
// stands: inside the inline loop's body, and whether it has passed the
// block's own statements into the part where the sweep's noted
// initialisations are in force.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "block_thresholds.h"
#include "chains.h"
#include "statement_source.h"
#include <zel/support/arena.h>
#include <zel/tree/node.h>

class SweepResults;

// Statements in order, as the simplification pass lists them.
using StatementList = std::vector<ZEL*, zel::ArenaAllocator<ZEL*>>;

class PassState {
 public:
  PassState() = default;
  ~PassState() { freeKeptCopies(); }
  PassState(const PassState&) = delete;
  PassState& operator=(const PassState&) = delete;

  // Empty tables for a block of the given size: with many temporaries
  // (BlockThresholds::numberedTemporaries) the table keeps the sweep's own
  // by number, and what the size tells is reserved.
  void start(const PassSize& size, const BlockThresholds& thresholds);
  // Whether the tables keep the sweep's temporaries by number.
  bool numbersTemporaries() const { return numbered_; }
  const PassSize& size() const { return size_; }

  ChainTable liveChains;  // the current definition of each variable
  // The simplified statements so far, unlinked, with null where a dead
  // definition was removed early; elim links the survivors.
  StatementList passed;
  // Reads made by statements removed early, to be released at the end from
  // the definitions they name if those are still live then (retire).
  std::vector<Chain*, zel::ArenaAllocator<Chain*>> releasedAtEnd;
  // The copy values of definitions removed early whose chains still give
  // them to reads (Adjoint::removeSettledCopy); freed with the state.
  std::vector<ZEL*, zel::ArenaAllocator<ZEL*>> keptCopies;

  // Keeps a chain for the rest of the pass; hooks of the simplified
  // statements point at it.
  Chain* keepChain(std::unique_ptr<Chain> chain);
  bool isLastChain(const Chain* chain) const { return !chains_.empty() && chains_.back().get() == chain; }
  void dropLastChain() { chains_.pop_back(); }

  // The pass has passed the block's own statements: the noted
  // initialisations of sweep are now in force, as the statements they stand
  // for would be. Each would drop the copy values that read its temporary;
  // no other definition of one can come before them (the block's own
  // statements assign "loc" temporaries only).
  void enterInitialisations(const SweepResults& sweep);
  // The constant of a noted temporary that no definition has reached yet,
  // from where the initialisations are entered on.
  ZEL* initialisedValue(std::string_view name) const;
  bool initialisationsEntered() const { return initialisations_ != nullptr; }

  std::string loopIndex;    // name of the index of the inline loop the pass met (empty if none)
  bool inLoopBody = false;  // the pass is in the inline loop's body, whose derivative
                            // references keep their component index

  // Frees what only the pass reads (its chains and tables, the list of its
  // statements) once elim has linked the survivors, so that renaming them
  // does not add to it. The hooks of the statements kept are left pointing
  // at freed chains: nothing reads them after the pass.
  void end();

 private:
  void freeKeptCopies();

  PassSize size_;
  bool numbered_ = false;
  const SweepResults* initialisations_ = nullptr;
  std::vector<std::unique_ptr<Chain>, zel::ArenaAllocator<std::unique_ptr<Chain>>> chains_;
};
