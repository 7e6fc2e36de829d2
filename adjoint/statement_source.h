// The statements the simplification pass reads, and how it takes their nodes.
//
// The pass asks its source for one statement after another (next) and takes
// what it keeps of each node through it: keepNode takes the node without
// its children and siblings, keepTree with its children, keepWithSiblings
// with its siblings too; drop gives up a list the pass leaves out, dropNode
// one node of it. A BlockSource walks a caller's block, which stays whole:
// the pass keeps copies, and gives up nothing. A SweepSource reads the
// sweep's own block, which is needed no more once the pass has passed it:
// the pass takes its nodes instead of copying them and frees what it leaves
// out, so the block is never whole twice; after the block's own statements
// it gives the adjoint statements the sweep left unmade, one at a time,
// with the noted initialisations entered before the first. Every rule reads
// the links it walks before it takes a node.
#pragma once

#include <cstddef>

#include <zel/tree/node.h>

class PassState;
class SweepResults;

// What the pass can know of a block before it starts: how many variables
// it assigns (and so how many live definitions the table will hold, one
// more for the assigned value), how many statements it has (and so at most
// how many chains), and the sweep's temporaries of each kind.
struct PassSize {
  std::size_t variables = 0;
  std::size_t statements = 0;
  int locs = 0;
  int adjs = 0;
};

class StatementSource {
 public:
  virtual ~StatementSource() = default;
  StatementSource(const StatementSource&) = delete;
  StatementSource& operator=(const StatementSource&) = delete;

  // The next statement, or null after the last.
  virtual ZEL* next() = 0;
  // What is known of the block, all zero when nothing is.
  virtual PassSize size() const { return {}; }

  // In line: the pass takes every node it keeps through these.
  ZEL* keepNode(ZEL* n) const {
    if (!owns_) return static_cast<ZEL*>(n->shallowCopy());
    n->setDown(nullptr);
    n->setRight(nullptr);
    return n;
  }
  ZEL* keepTree(ZEL* n) const {
    if (!owns_) return static_cast<ZEL*>(n->deepCopy());
    n->setRight(nullptr);
    return n;
  }
  ZEL* keepWithSiblings(ZEL* n) const { return owns_ ? n : static_cast<ZEL*>(n->deepCopyBushy()); }
  void drop(PCCTS_AST* list) const {
    if (owns_ && list) list->tfree();
  }
  // n alone, out of the list it heads.
  void dropNode(PCCTS_AST* n) const {
    if (!owns_) return;
    n->setRight(nullptr);
    n->tfree();
  }

 protected:
  explicit StatementSource(bool owns) : owns_(owns) {}

 private:
  const bool owns_;
};

// The statements of a caller's STMTS_T, left as they are.
class BlockSource : public StatementSource {
 public:
  // No statements when list is null.
  explicit BlockSource(ZEL* list = nullptr) : StatementSource(false), next_(list ? list->d() : nullptr) {}
  ZEL* next() override;

 private:
  ZEL* next_;
};

// The sweep's own block, its statements taken out of it one by one, then
// the statements the sweep left for the pass.
class SweepSource : public StatementSource {
 public:
  SweepSource(ZEL* block, SweepResults& sweep, PassState& pass)
      : StatementSource(true), block_(block), sweep_(sweep), pass_(pass) {}
  ZEL* next() override;
  PassSize size() const override;

 private:
  ZEL* block_;
  SweepResults& sweep_;
  PassState& pass_;
  bool deferredBegun_ = false;
};
