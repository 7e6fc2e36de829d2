// The per-statement working state; see statement_state.h.
#include "statement_state.h"

#include "temporary_names.h"

#include <cstring>

#include <zel/check.h>

// Frees what was deferred but never taken. Entries handed out by takeDeferred have already left
// the list, so no node is freed twice.
StatementState::~StatementState() {
  for (const DeferredPartial& d : deferred_) {
    freePiece(d.target);
    d.partial->tfree();
    freePiece(d.adj);
  }
  if (deferredTail_) deferredTail_->tfree();
  for (ZEL* constant : initialValues_) constant->tfree();
  freeKeptCopies();
}

void StatementState::freeKeptCopies() {
  for (ZEL* copy : keptCopies) copy->tfree();
  keptCopies.clear();
}

// The constants are all 0 but the assigned value's 1, copies of the
// nodes getConst shares, so one node serves each list of attributes.
void StatementState::noteInitialisation(int number, ZEL* constant) {
  // Initialisations must be noted in consecutive number order, since only the first number is
  // stored: if it is 3, entry 2 of initialOf_ stands for number 5.
  if (initialOf_.empty()) firstNoted_ = number;
  ZEL_INVARIANT(number == firstNoted_ + static_cast<int>(initialOf_.size()), "adjoint");
  auto same = [constant](ZEL* kept) {
    return kept->attrs() == constant->attrs() && !kept->down() && !constant->down();
  };
  // Only the first few are looked at, so that any other constants cost no
  // more than a node each.
  size_t at = 0;
  while (at < initialValues_.size() && at < 4 && !same(initialValues_[at])) ++at;
  // The loop also stops at the limit of 4 without comparing, so both bounds are tested again to
  // tell a match from giving up. Either way the constant now belongs to this object.
  if (at < initialValues_.size() && at < 4) {
    constant->tfree();
  } else {
    at = initialValues_.size();
    initialValues_.push_back(constant);
  }
  initialOf_.push_back(static_cast<uint32_t>(at));
}

namespace {

const char* const NOTED_PREFIX = ADJ_PREFIX;
constexpr size_t NOTED_PREFIX_LENGTH = sizeof ADJ_PREFIX - 1;

long adjNumber(std::string_view name) { return temporaryNumber(name, ADJ_PREFIX); }

}  // namespace

std::string StatementState::notedName(size_t i) const {
  return NOTED_PREFIX + std::to_string(firstNoted_ + static_cast<long long>(i));
}

// The node returned stays owned here and may serve many names, so a caller must copy it before
// linking it into a tree.
ZEL* StatementState::initialValue(std::string_view name) const {
  if (!initialisationsEntered_ || initialOf_.empty()) return nullptr;
  long number = adjNumber(name);
  if (number < 0) return nullptr;
  long i = number - firstNoted_;
  if (i < 0 || static_cast<size_t>(i) >= initialOf_.size()) return nullptr;
  return initialValues_[initialOf_[static_cast<size_t>(i)]];
}

// Newest first, as prependPartial orders them: the adjoint statements run
// in reverse evaluation order.
ZEL* StatementState::takeDeferred() {
  if (deferred_.empty()) {
    // Nothing waits any more: the pieces' room goes before the tail's
    // statements take their chains.
    decltype(deferred_)().swap(deferred_);
    ZEL* tail = deferredTail_;
    deferredTail_ = nullptr;
    return tail;
  }
  DeferredPartial d = deferred_.back();
  deferred_.pop_back();
  // Builds target = target + partial * adj. The left side takes the target node itself, so the sum
  // needs a copy: a node can stand in only one place.
  ZEL* target = nodeOf(d.target);
  ZEL* product = static_cast<ZEL*>(PCCTS_AST::make(new ZEL(MUL_T), d.partial, nodeOf(d.adj), nullptr));
  ZEL* sum = static_cast<ZEL*>(PCCTS_AST::make(new ZEL(ADD_T), target->shallowCopy(), product, nullptr));
  return static_cast<ZEL*>(PCCTS_AST::make(new ZEL(ASSGN_T), target, sum, nullptr));
}

void StatementState::deferPartial(ZEL* target, ZEL* partial, ZEL* adj) {
  if (deferred_.empty()) adjType_ = target->type();
  Piece t = piece(target);
  // Both pieces are made before the entry is added, so they see the same list size and take the
  // same form.
  deferred_.push_back({partial, t, piece(adj)});
}

// The temporaries are getVar's nodes: of one type, with their name alone.
StatementState::Piece StatementState::piece(ZEL* temporary) {
  // The first NODES_KEPT entries hold copies of their nodes; later ones hold just the number,
  // shifted left with the low bit set, so 5 becomes 11. Node addresses are even, which keeps the
  // two forms apart.
  if (deferred_.size() < NODES_KEPT) return reinterpret_cast<Piece>(temporary->shallowCopy());
  const char* name = temporary->getAttr(NAME_A);
  long number = adjNumber(name ? name : "");
  // nodeOf rebuilds the node from its number and adjType_ alone, so anything else the temporary
  // carried would be lost.
  ZEL_INVARIANT(number >= 0 && temporary->type() == adjType_ && temporary->attrs()->count() == 1 &&
                    !temporary->down(),
                "adjoint");
  return static_cast<Piece>(number) << 1 | 1;
}

void StatementState::freePiece(Piece piece) {
  if (!(piece & 1)) delete reinterpret_cast<ZEL*>(piece);
}

// The caller owns the result. An even piece gives up its stored node, so it may be converted only
// once.
ZEL* StatementState::nodeOf(Piece piece) const {
  if (!(piece & 1)) return reinterpret_cast<ZEL*>(piece);
  unsigned long number = piece >> 1;
  // The digits from the end back, then the prefix before them.
  char name[NOTED_PREFIX_LENGTH + 12];
  char* p = name + sizeof name;
  *--p = '\0';
  // The test comes after the write so that number 0 still yields a digit; 305 is written as 5, 0,
  // 3 backwards.
  do *--p = static_cast<char>('0' + number % 10);
  while (number /= 10);
  p -= NOTED_PREFIX_LENGTH;
  std::memcpy(p, NOTED_PREFIX, NOTED_PREFIX_LENGTH);
  ZEL* node = new ZEL(adjType_);
  node->addAttr(NAME_A, p);
  return node;
}

void StatementState::startPass() {
  liveChains = ChainTable();
  passed.clear();
  releasedAtEnd.clear();
  freeKeptCopies();
  renameIndex_.clear();
  renamed_.clear();
  renamedLoc_.clear();
  renamedAdj_.clear();
  // The sweep's counts must be saved before they are reset below, because they bound the slots
  // numberedSlot gives out.
  sweepLocs_ = locCount;
  sweepAdjs_ = adjCount;
  loopIndex.clear();
  chains_.clear();
  lastUnlisted = nullptr;
  locCount = adjCount = 0;
  initialisationsEntered_ = false;
  vars.clear();
}

namespace {

template <class Vector>
void release(Vector& v) {
  // Swapping with an empty vector gives back the storage, which clear would keep.
  Vector().swap(v);
}

}  // namespace

void StatementState::endPass() {
  liveChains = ChainTable();
  release(chains_);
  freeKeptCopies();
  release(keptCopies);
  release(passed);
  release(releasedAtEnd);
  // From here initialValue finds nothing, while the constants themselves wait for the destructor.
  release(initialOf_);
}

void StatementState::endRenaming() {
  // The index goes first, as its keys refer to names held in renamed_.
  renameIndex_ = zel::NameTable<Renamed*>();
  release(renamed_);
  release(renamedLoc_);
  release(renamedAdj_);
}

// The pointer stays valid as the list grows, until startPass or endPass drops the chains.
Chain* StatementState::keepChain(std::unique_ptr<Chain> chain) {
  chains_.push_back(std::move(chain));
  return chains_.back().get();
}

StatementState::Renamed* StatementState::addRenamed(std::string_view old, std::string name) {
  std::unique_ptr<ZEL> named(new ZEL(LOC_T));
  named->addAttr(NAME_A, name.c_str());
  renamed_.push_back(std::unique_ptr<Renamed>(new Renamed{std::string(old), std::move(named)}));
  Renamed* entry = renamed_.back().get();
  // The entry's own copy of the name is used, since the index key must outlive the caller's
  // string.
  if (Renamed** slot = numbersTemporaries() ? numberedSlot(entry->old) : nullptr)
    *slot = entry;
  else
    renameIndex_.insert(zel::NameKey(entry->old), entry);
  return entry;
}

StatementState::Renamed** StatementState::numberedSlot(std::string_view old) {
  auto slot = [](long number, int count, std::vector<Renamed*, zel::ArenaAllocator<Renamed*>>& slots) -> Renamed** {
    // With a count of 3, numbers 0 to 2 have slots and 3 is left to the index. A slot may still
    // hold null, meaning no renaming yet.
    if (number < 0 || number >= count) return nullptr;
    if (slots.empty()) slots.assign(static_cast<size_t>(count), nullptr);
    return &slots[static_cast<size_t>(number)];
  };
  if (Renamed** found = slot(temporaryNumber(old, LOC_PREFIX), sweepLocs_, renamedLoc_)) return found;
  return slot(adjNumber(old), sweepAdjs_, renamedAdj_);
}
