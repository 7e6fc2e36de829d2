// The working state of one statement.
//
// Everything the rules collect while one statement is reversed and simplified
// lives here: the sweep's statement chains and counters, the tables of the
// simplification pass, and the temporaries the statement's block declares.
// The driver makes a fresh one for every statement and hands it to the rules
// (Adjoint::work), so nothing carries over from one statement to the next and
// statements can be reversed side by side on their own states.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <string>
#include <vector>

#include "chains.h"
#include "temporary_names.h"
#include <zel/name_table.h>
#include <zel/node.h>
#include <zel/var_list.h>

// Statements in order, as the simplification pass lists them.
using StatementList = std::vector<ZEL*, zel::ArenaAllocator<ZEL*>>;

class StatementState {
 public:
  StatementState() = default;
  ~StatementState();
  StatementState(const StatementState&) = delete;
  StatementState& operator=(const StatementState&) = delete;

  // The sweep's pieces of the block. The chains are not owned: reverse links
  // them into the block.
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
  void appendAdjInit(ZEL* stmt) {
    linkSiblings(adjInitStmts, adjInitTail_, stmt);
    ++initialised_;
  }
  void prependPartial(ZEL* stmt) {
    if (!partialStmts) partialTail_ = stmt;
    stmt->setRight(partialStmts);
    partialStmts = stmt;
  }
  void appendTerm(ZEL* term) { linkSiblings(assembleArgs, argsTail_, term); }

  // When the block is to be simplified, the sweep leaves its adjoint
  // statements unmade (deferPartials): it keeps the three pieces of each,
  // target = target + partial * adj, and the pass makes each statement only
  // when it reaches it, after the block's own statements (takeDeferred).
  // So the statements the pass has not reached yet, about half of a
  // statement's block, are never all in memory at once. Past the first few
  // thousand, only the numbers of the two "adj" temporaries are kept, not
  // their nodes: in a block that large their names would be most of what
  // waits, while in a small one copying the nodes costs less than making
  // them again.
  bool deferPartials = false;
  // Takes partial; target and adj stay the caller's.
  void deferPartial(ZEL* target, ZEL* partial, ZEL* adj);
  // What the pass takes after the last statement of the block: then the
  // statements that follow the adjoint statements (deferTail).
  void deferTail(ZEL* statements) { deferredTail_ = statements; }
  ZEL* takeDeferred();
  // The sweep then makes no initialisations either. The initialisation of
  // an "adj" temporary is read only until the temporary's one adjoint
  // statement assigns it, and each of those reads becomes its constant, so
  // the pass would remove every one of them. The sweep notes the constants
  // instead (noteInitialisation, by the temporary's number), and from the
  // place where the initialisations would stand on, once the pass has
  // entered them (Adjoint::enterInitialisations), a read of a noted
  // temporary that no definition has reached is read as its constant
  // (initialValue).
  void noteInitialisation(int number, ZEL* constant);
  bool initialisationsEntered() const { return initialisationsEntered_; }
  void setInitialisationsEntered() { initialisationsEntered_ = true; }
  size_t notedInitialisations() const { return initialOf_.size(); }
  // The name of the i-th noted temporary.
  std::string notedName(size_t i) const;
  // The constant a read of the temporary named name stands for, or null
  // when it is no noted temporary or the initialisations are not entered.
  ZEL* initialValue(std::string_view name) const;
  // The variables the sweep's block assigns, but for the assigned one: a
  // "loc" temporary in each save and an "adj" one in each initialisation,
  // made or noted, which the adjoint statements assign again.
  size_t sweepVariables() const { return saved_ + initialised_ + initialOf_.size(); }
  // The statements of the sweep's block, made or deferred: its saves and
  // the initialisations it made, the adjoint statements, the assembly and
  // the assignment.
  size_t sweepStatements() const { return saved_ + initialised_ + deferred_.size() + 2; }
  // The last statement of each list, so that joining them walks none.
  ZEL* saveTail() const { return saveTail_; }
  ZEL* adjInitTail() const { return adjInitTail_; }
  ZEL* partialTail() const { return partialTail_; }

  // The temporaries the block declares: those the sweep made or, once the
  // simplification pass has run, those its renaming recorded.
  VarList vars;

  // State of the simplification pass; startPass makes it empty.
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
  void freeKeptCopies();
  // What a temporary is renamed to: a node holding the attribute list
  // NAME_A=new, which every renamed node whose list is just its name shares
  // instead of building one of its own. The new name is kept there only,
  // so that an entry takes the room of a freed attribute list.
  struct Renamed {
    std::string old;
    std::unique_ptr<ZEL> named;
    const char* name() const { return named->getAttr(NAME_A); }
    // In the statement arena, like the nodes.
    static void* operator new(std::size_t size) { return zel::allocate(size); }
    static void operator delete(void* block, std::size_t size) { zel::release(block, size); }
  };
  // The renaming of the temporary old, or null.
  // The counts of "loc" and "adj" temporaries the sweep reached, and
  // whether they are many (temporary_names.h).
  int sweepLocs() const { return sweepLocs_; }
  int sweepAdjs() const { return sweepAdjs_; }
  bool numbersTemporaries() const { return sweepLocs_ + sweepAdjs_ >= NUMBERED_TEMPORARIES; }
  Renamed* findRenamed(std::string_view old) {
    if (numbersTemporaries())
      if (Renamed** slot = numberedSlot(old)) return *slot;
    Renamed* const* found = renameIndex_.find(zel::NameKey(old));
    return found ? *found : nullptr;
  }
  Renamed* addRenamed(std::string_view old, std::string name);
  std::string loopIndex;    // name of the index of the inline loop the pass met (empty if none)
  bool inLoopBody = false;  // the pass is in the inline loop's body, whose derivative
                            // references keep their component index
  bool consumeBlock = false;  // the block is the sweep's, freed statement by statement as
                              // the pass copies it (a caller's block stays whole)
  bool consumeInput = false;  // the sweep frees each operator's operands once it has
                              // copied what it keeps of them (a caller's tree stays whole)

  // Starts the pass over the block: empty tables, counters from 0, and a new
  // list of declared temporaries, which the renaming step fills.
  void startPass();
  // Keeps a chain for the rest of the pass; hooks of the simplified
  // statements point at it.
  Chain* keepChain(std::unique_ptr<Chain> chain);
  void reserveChains(size_t chains) { chains_.reserve(chains); }
  // The chain the pass entered last, if its copy value is in no list of
  // readers (ChainTable::enter), so that freeing it leaves no list pointing
  // at it.
  const Chain* lastUnlisted = nullptr;
  bool isLastChain(const Chain* chain) const { return !chains_.empty() && chains_.back().get() == chain; }
  void dropLastChain() { chains_.pop_back(); }
  // Frees what only the pass reads (its chains and tables, the list of its
  // statements, what the sweep left for it) once elim has linked the
  // survivors, so that renaming them does not add to it. The hooks of the
  // statements kept are left pointing at freed chains: nothing reads them
  // after the pass.
  void endPass();
  // Frees the tables of the renaming once it is done, before the list of
  // the block's variables is written out.
  void endRenaming();

 private:
  ZEL* saveTail_ = nullptr;
  ZEL* adjInitTail_ = nullptr;
  ZEL* argsTail_ = nullptr;
  ZEL* partialTail_ = nullptr;  // the first partial prepended
  // A temporary of an adjoint statement: its node, or its number shifted
  // up by one with the lowest bit set (a node's address is even).
  using Piece = uintptr_t;
  struct DeferredPartial {
    ZEL* partial;
    Piece target;
    Piece adj;
  };
  static constexpr size_t NODES_KEPT = 4096;  // adjoint statements whose temporaries keep their nodes
  int adjType_ = 0;                           // the type of the temporaries' nodes
  Piece piece(ZEL* temporary);
  // The node of a piece, as getVar would make it for a number.
  ZEL* nodeOf(Piece piece) const;
  static void freePiece(Piece piece);
  std::vector<DeferredPartial, zel::ArenaAllocator<DeferredPartial>> deferred_;  // in the sweep's order
  ZEL* deferredTail_ = nullptr;
  // The noted initialisations: the constants, each once, and for the
  // temporaries numbered from firstNoted_ on, the place of theirs.
  std::vector<ZEL*, zel::ArenaAllocator<ZEL*>> initialValues_;
  std::vector<uint32_t, zel::ArenaAllocator<uint32_t>> initialOf_;
  int firstNoted_ = 0;
  bool initialisationsEntered_ = false;
  size_t saved_ = 0;
  size_t initialised_ = 0;
  std::vector<std::unique_ptr<Chain>, zel::ArenaAllocator<std::unique_ptr<Chain>>> chains_;
  // Old temporary names to new. Each entry is made on its own, so the old
  // name the index refers to stays in place.
  std::vector<std::unique_ptr<Renamed>, zel::ArenaAllocator<std::unique_ptr<Renamed>>> renamed_;
  zel::NameTable<Renamed*> renameIndex_;
  // In a block of many temporaries (temporary_names.h), the sweep's own are
  // renamed by number, in a slot each: an index of their names would be
  // most of the memory the renaming takes.
  std::vector<Renamed*, zel::ArenaAllocator<Renamed*>> renamedLoc_;
  std::vector<Renamed*, zel::ArenaAllocator<Renamed*>> renamedAdj_;
  int sweepLocs_ = 0;
  int sweepAdjs_ = 0;
  Renamed** numberedSlot(std::string_view old);
};
