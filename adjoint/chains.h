// Definition records of the simplification pass.
//
// A Chain stands for one assignment: the variable it defines, the value a
// later read of that variable may be replaced by (copy propagation), and the
// number of reads counted so far. A ChainTable holds the live definitions, at
// most one per variable name, indexed by name and by the variable their copy
// value reads, so that entering a definition costs the same however many
// definitions a statement list holds.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <zel/arena.h>
#include <zel/name_key.h>
#include <zel/name_table.h>
#include <zel/node.h>

// Name of the variable a node reads or writes: a LOC_T node's own NAME_A, the
// NAME_A of a VAL_T or DERIV_T node's first child; null for any other node.
const char* variableName(ZEL* node);

class Chain : public ZELString {
 public:
  Chain(ZEL* definition, ZEL* copy);
  void addUse(ZEL*) { ++useCount_; }
  void detachUse(ZEL*) { --useCount_; }
  int isUsed() const { return useCount_ != 0; }
  ZEL* getCopy() const { return copyNode_; }
  ZEL* setCopy(ZEL* copy) { return copyNode_ = copy; }
  ZEL* defNode() const { return defNode_; }
  ZEL* lhsNode() const { return defNode_->lhs(); }
  // The type of the node it assigns, kept in the chain: every read looks at it.
  int lhsType() const { return lhsType_; }

  // The next live chain whose copy value reads the same variable (the
  // table's list of readers of that variable). With it a chain is as large
  // as a node, so the two share the arena's free blocks.
  Chain* nextReader = nullptr;

 private:
  ZEL* defNode_;
  ZEL* copyNode_;
  int useCount_ = 0;
  int lhsType_;
};

class ChainTable {
 public:
  Chain* find(std::string_view name) const;
  // Enters chain as the live definition of its name. The definition it
  // supersedes leaves the table; its statement still reaches it through its
  // hook, which is all elim needs.
  void enter(Chain* chain);
  int size() const { return static_cast<int>(byName_.size()); }

 private:
  // Keyed by the chain's own text, which lives as long as the chain, with
  // its hash, so that entering a chain hashes its name once.
  zel::NameTable<Chain*> byName_;
  // Live chains by the variable their copy value reads: the latest one,
  // which links the others (Chain::nextReader). Keyed by the name in the
  // first reader's copy value, which the pass never changes or frees.
  zel::NameTable<Chain*> readersOf_;
};
