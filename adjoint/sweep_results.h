// What the expression sweep of one statement leaves for its block.
//
// The sweep saves each operator's value in a "loc" temporary, gives each
// non-constant operand an "adj" temporary initialised to zero, makes the
// adjoint statements (target = target + partial * adj) in reverse
// evaluation order, and collects the gradient terms; reverse joins them into
// the statement's block.
//
// A block that is to be simplified is not made whole (SweepForm::ForThePass):
// the sweep leaves its adjoint statements unmade, keeping the three pieces
// of each, and the pass makes each statement only when it reaches it, after
// the block's own statements (takeDeferred). So the statements the pass has
// not reached yet, about half of a statement's block, are never all in
// memory at once. Past the first few thousand (BlockThresholds::nodesKept),
// only the numbers of the two "adj" temporaries are kept, not their nodes:
// in a block that large their names would be most of what waits, while in a
// small one copying the nodes costs less than making them again. Nor does
// the sweep make the initialisations of its "adj" temporaries then: each is
// read only until the temporary's one adjoint statement assigns it, and each
// of those reads becomes its constant, so the pass would remove every one
// of them. The sweep notes the constants instead (by the temporary's
// number), and the pass reads a noted temporary that no definition has
// reached as its constant (initialValue).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "block_thresholds.h"
#include "temporary_names.h"
#include <zel/support/arena.h>
#include <zel/tree/node.h>

enum class SweepForm {
  Whole,       // every statement made, for a block written as it is
  ForThePass,  // adjoint statements and initialisations left to the pass
};

// What the sweep does with the operands of the statement's tree once it has
// copied what it keeps of them: a caller's tree stays whole; the driver's
// goes as the sweep passes it, so that the tree and the sweep are never
// whole at once.
enum class SweepInput { Kept, Freed };

class SweepResults {
 public:
  SweepResults() = default;
  ~SweepResults();
  SweepResults(const SweepResults&) = delete;
  SweepResults& operator=(const SweepResults&) = delete;

  // How the sweep leaves its block and what it does with its input.
  void begin(SweepForm form, SweepInput input, const BlockThresholds& thresholds);

  // The pieces of the block. The chains are not owned: reverse links them
  // into the block.
  ZEL* saveStmts = nullptr;     // saves of intermediate values, in evaluation order
  ZEL* adjInitStmts = nullptr;  // initialisations of "adj" temporaries, in allocation order
  ZEL* partialStmts = nullptr;  // adjoint statements, newest first
  ZEL* assembleArgs = nullptr;  // gradient terms: the call's arguments or the loop's terms
  ZEL* assembleStmt = nullptr;  // the gradient-assembly call or loop
  int numTerms = 0;             // gradient terms so far
  int locCount = 0;             // number of the next "loc" temporary
  int adjCount = 0;             // number of the next "adj" temporary

  void appendSave(ZEL* stmt) {
    linkSiblings(saveStmts, saveTail_, stmt);
    ++saved_;
  }
  void appendTerm(ZEL* term) { linkSiblings(assembleArgs, argsTail_, term); }
  // The initialisation of the "adj" temporary var, numbered number, to
  // constant: made (appended to adjInitStmts) or noted. Takes constant.
  void initialise(int number, ZEL* var, ZEL* constant);
  // target = target + partial * adj: made (prepended to partialStmts) or
  // left for the pass. Takes partial; target and adj stay the caller's.
  void addPartial(ZEL* target, ZEL* partial, ZEL* adj);
  // An operator's operands once the sweep has copied what it keeps of them
  // (SweepInput).
  void doneWithOperands(ZEL* op);

  // The last statement of each list, so that joining them walks none.
  ZEL* saveTail() const { return saveTail_; }
  ZEL* adjInitTail() const { return adjInitTail_; }
  ZEL* partialTail() const { return partialTail_; }

  // For the pass over a block left in the form ForThePass:
  // The statements that follow the adjoint statements.
  void deferTail(ZEL* statements) { deferredTail_ = statements; }
  // The next adjoint statement left unmade, newest first, then the tail;
  // null after that.
  ZEL* takeDeferred();
  // The noted initialisations: their count, the name of the i-th, and the
  // constant a read of the temporary named name stands for (null when it is
  // no noted temporary).
  std::size_t notedInitialisations() const { return initialOf_.size(); }
  std::string notedName(std::size_t i) const;
  ZEL* initialValue(std::string_view name) const;
  // The variables the sweep's block assigns, but for the assigned one: a
  // "loc" temporary in each save and an "adj" one in each initialisation,
  // made or noted, which the adjoint statements assign again.
  std::size_t variables() const { return saved_ + initialised_ + initialOf_.size(); }
  // The statements of the sweep's block, made or deferred: its saves and
  // the initialisations it made, the adjoint statements, the assembly and
  // the assignment.
  std::size_t statements() const { return saved_ + initialised_ + withNodes_.size() + withNumbers_.size() + 2; }
  // The room of the noted initialisations' places, once the pass is done.
  void releaseNotedPlaces();

 private:
  void deferPartial(ZEL* target, ZEL* partial, ZEL* adj);
  void noteInitialisation(int number, ZEL* constant);
  ZEL* adjNode(uint32_t number) const;

  SweepForm form_ = SweepForm::Whole;
  SweepInput input_ = SweepInput::Kept;
  std::size_t nodesKept_ = BlockThresholds().nodesKept;
  ZEL* saveTail_ = nullptr;
  ZEL* adjInitTail_ = nullptr;
  ZEL* argsTail_ = nullptr;
  ZEL* partialTail_ = nullptr;  // the first partial prepended
  std::size_t saved_ = 0;
  std::size_t initialised_ = 0;
  // The adjoint statements left unmade, in the sweep's order: the first
  // nodesKept_ with copies of their temporaries' nodes, the rest with the
  // temporaries' numbers.
  struct WithNodes {
    ZEL* target;
    ZEL* partial;
    ZEL* adj;
  };
  struct WithNumbers {
    ZEL* partial;
    uint32_t target;
    uint32_t adj;
  };
  std::vector<WithNodes, zel::ArenaAllocator<WithNodes>> withNodes_;
  std::vector<WithNumbers, zel::ArenaAllocator<WithNumbers>> withNumbers_;
  int adjType_ = 0;  // the type of the temporaries' nodes
  ZEL* deferredTail_ = nullptr;
  // The noted initialisations: the constants, each once, and for the
  // temporaries numbered from firstNoted_ on, the place of theirs.
  std::vector<ZEL*, zel::ArenaAllocator<ZEL*>> initialValues_;
  std::vector<uint32_t, zel::ArenaAllocator<uint32_t>> initialOf_;
  int firstNoted_ = 0;
};
