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
#include <unordered_map>
#include <vector>

#include <zel/arena.h>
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
  ZEL* lhsNode() const { return lhsNode_; }

 private:
  ZEL* defNode_;
  ZEL* lhsNode_;
  ZEL* copyNode_;
  int useCount_ = 0;
};

class ChainTable {
 public:
  Chain* find(const std::string& name) const;
  // Enters chain as the live definition of its name. The definition it
  // supersedes leaves the table; its statement still reaches it through its
  // hook, which is all elim needs.
  void enter(Chain* chain);
  int size() const { return static_cast<int>(byName_.size()); }

 private:
  template <class V>
  using Map = std::unordered_map<std::string, V, std::hash<std::string>, std::equal_to<std::string>,
                                 zel::ArenaAllocator<std::pair<const std::string, V>>>;
  Map<Chain*> byName_;
  // Live chains by the variable their copy value reads.
  Map<std::vector<Chain*, zel::ArenaAllocator<Chain*>>> readersOf_;
};
