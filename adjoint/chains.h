// Definition records of the simplification pass.
//
// A Chain stands for one assignment: the variable it defines, the value a
// later read of that variable may be replaced by (copy propagation), and the
// number of reads counted so far. A ChainTable holds the live definitions, at
// most one per variable name, indexed by name and by the variable their copy
// value reads, so that entering a definition costs the same however many
// definitions a statement list holds; find shows one as a Definition.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <zel/support/arena.h>
#include "numbered_slots.h"
#include <zel/object/name_key.h>
#include <zel/object/name_table.h>
#include <zel/tree/node.h>

// Name of the variable a node reads or writes: a LOC_T node's own NAME_A, the
// NAME_A of a VAL_T or DERIV_T node's first child; null for any other node.
const char* variableName(ZEL* node);

class Chain : public ZELString {
 public:
  Chain(ZEL* definition, ZEL* copy);
  // A chain of no statement that stands for a settled copy value
  // (ChainTable::settle); a LOC_T is what it assigns.
  explicit Chain(ZEL* copy);
  void addUse(ZEL*) { ++useCount_; }
  void detachUse(ZEL*) { --useCount_; }
  int isUsed() const { return useCount_ != 0; }
  ZEL* getCopy() const { return copyNode_; }
  ZEL* setCopy(ZEL* copy) { return copyNode_ = copy; }
  ZEL* defNode() const { return defNode_; }
  ZEL* lhsNode() const { return defNode_->lhs(); }
  // The type of the node it assigns, kept in the chain when it is small,
  // as every read looks at it.
  int lhsType() const {
    uint32_t type = packed_ & TYPE_MASK;
    return type != TYPE_MASK ? static_cast<int>(type) : defNode_->lhs()->type();
  }

  // The next live chain whose copy value reads the same variable (the
  // table's list of readers of that variable).
  Chain* nextReader = nullptr;

  // The place of its statement in the pass's list (PassState::passed),
  // or NO_ORDER for a chain the pass did not make or a place too far on
  // to be kept (such a statement is left to elim).
  static constexpr int NO_ORDER = (1 << 24) - 1;
  int order() const { return static_cast<int>(packed_ >> 8); }
  void setOrder(int order) {
    uint32_t kept = order >= 0 && order < NO_ORDER ? static_cast<uint32_t>(order) : NO_ORDER;
    packed_ = (packed_ & TYPE_MASK) | kept << 8;
  }
  // Its statement was freed: nothing may read it through the chain.
  void forgetDefinition() {
    defNode_ = nullptr;
    copyNode_ = nullptr;
  }
  // Its statement was freed but for the copy value, which the chain keeps
  // giving to reads; the chain has no place in the list any more.
  void keepOnlyCopy() {
    defNode_ = nullptr;
    setOrder(NO_ORDER);
  }

 private:
  ZEL* defNode_;
  ZEL* copyNode_;
  int useCount_ = 0;
  // The place (order) in the high 24 bits, the left-hand side's type in the
  // low 8 (TYPE_MASK when it does not fit), so that a chain is as large as
  // a node and the two share the arena's free blocks.
  static constexpr uint32_t TYPE_MASK = 0xff;
  uint32_t packed_;
};

// What the table shows of a variable's live definition, as a value of its
// own: the chain, or for a temporary whose definition has settled
// (ChainTable::settle) the copy value alone, which has no statement, no
// place and no count of reads.
class Definition {
 public:
  Definition() = default;
  explicit Definition(Chain* chain) : chain_(chain) {}
  static Definition settled(ZEL* copy) {
    Definition d;
    d.settledCopy_ = copy;
    return d;
  }

  explicit operator bool() const { return chain_ || settledCopy_; }
  // The chain, or null for a settled copy value.
  Chain* chain() const { return chain_; }
  bool is(const Chain* chain) const { return chain && chain_ == chain; }
  ZEL* copy() const { return chain_ ? chain_->getCopy() : settledCopy_; }
  // A settled definition assigns a LOC_T.
  int lhsType() const { return chain_ ? chain_->lhsType() : LOC_T; }
  int order() const { return chain_ ? chain_->order() : Chain::NO_ORDER; }
  // A read counts, or a read is released, on a chain only.
  void addUse() const {
    if (chain_) chain_->addUse(nullptr);
  }
  void detachUse() const {
    if (chain_) chain_->detachUse(nullptr);
  }

 private:
  Chain* chain_ = nullptr;
  ZEL* settledCopy_ = nullptr;
};

// The live definitions of the pass, at most one per variable name. In a
// large block (numberTemporaries) the sweep's own temporaries are kept in a
// slot per number rather than by name.
class ChainTable {
 public:
  // In line: every read of a variable looks its definition up.
  Definition find(std::string_view name) const {
    if (Slot* slot = numbered_.find(name)) return slot->definition();
    Chain* const* found = byName_.find(zel::NameKey(name));
    return Definition(found ? *found : nullptr);
  }
  // From now on the sweep's own temporaries, "loc" ones numbered below
  // locs and "adj" ones below adjs, are kept in a slot per number
  // (numbered_slots.h); the table must be empty.
  void numberTemporaries(int locs, int adjs);
  // Enters chain as the live definition of its name and returns the
  // definition it supersedes, if any, which leaves the table; that one's
  // statement still reaches it through its hook, which is all elim needs.
  // A copy value that no later definition can drop need not be noted
  // among the readers of its variable (noteReader false).
  Chain* enter(Chain* chain, bool noteReader = true);
  // Enters nothing: the last chain entered was none of a variable.
  void enterNone() { lastUnlisted_ = nullptr; }
  // What a definition of name does to the live copy values that read it,
  // but for superseded's: they are dropped.
  void dropCopiesReading(const zel::NameKey& name, const Chain* superseded = nullptr);
  bool hasCopiesReadingVariables() const { return !readersOf_.empty(); }
  int size() const { return static_cast<int>(byName_.size()) + numberedCount_; }
  // Room for that many live definitions.
  void reserve(size_t definitions) { byName_.reserve(definitions); }
  // The numbered temporary's live chain, which keeps only its copy value
  // now, is replaced by that value alone, so that the caller may free the
  // chain: find then shows the copy value alone. That takes a chain in no
  // list of readers (entered last, with noteReader false), so that freeing
  // it leaves no list pointing at it. False, with nothing changed, unless
  // chain is such a chain and the live one of a numbered slot.
  bool settle(Chain* chain);

 private:
  // Keyed by the chain's own text, which lives as long as the chain, with
  // its hash, so that entering a chain hashes its name once.
  zel::NameTable<Chain*> byName_;
  // A numbered temporary's slot: empty, its live chain, or its settled
  // copy value, told apart by the lowest bit (a node's address is even).
  class Slot {
   public:
    Chain* chain() const { return settled() ? nullptr : reinterpret_cast<Chain*>(bits_); }
    Definition definition() const {
      return settled() ? Definition::settled(reinterpret_cast<ZEL*>(bits_ & ~uintptr_t{1})) : Definition(chain());
    }
    bool empty() const { return bits_ == 0; }
    void set(Chain* chain) { bits_ = reinterpret_cast<uintptr_t>(chain); }
    void settle(ZEL* copy) { bits_ = reinterpret_cast<uintptr_t>(copy) | 1; }

   private:
    bool settled() const { return bits_ & 1; }
    uintptr_t bits_ = 0;
  };
  NumberedSlots<Slot> numbered_;
  int numberedCount_ = 0;
  // The last chain entered if enter noted no reader for it.
  const Chain* lastUnlisted_ = nullptr;
  // Live chains by the variable their copy value reads: the latest one,
  // which links the others (Chain::nextReader). Keyed by the name in the
  // first reader's copy value, which the pass never changes or frees.
  zel::NameTable<Chain*> readersOf_;
};
