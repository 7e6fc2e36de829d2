// The per-statement working state; see statement_state.h.
#include "statement_state.h"


#include <zel/check.h>

StatementState::~StatementState() {
  for (const DeferredPartial& d : deferred_) {
    delete d.target;
    d.partial->tfree();
    delete d.adj;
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
  if (initialOf_.empty()) firstNoted_ = number;
  ZEL_INVARIANT(number == firstNoted_ + static_cast<int>(initialOf_.size()), "adjoint");
  auto same = [constant](ZEL* kept) {
    return kept->attrs() == constant->attrs() && !kept->down() && !constant->down();
  };
  // Only the first few are looked at, so that any other constants cost no
  // more than a node each.
  size_t at = 0;
  while (at < initialValues_.size() && at < 4 && !same(initialValues_[at])) ++at;
  if (at < initialValues_.size() && at < 4) {
    constant->tfree();
  } else {
    at = initialValues_.size();
    initialValues_.push_back(constant);
  }
  initialOf_.push_back(static_cast<uint32_t>(at));
}

namespace {

const char NOTED_PREFIX[] = "!!adj_";
constexpr size_t NOTED_PREFIX_LENGTH = sizeof NOTED_PREFIX - 1;

}  // namespace

std::string StatementState::notedName(size_t i) const {
  return NOTED_PREFIX + std::to_string(firstNoted_ + static_cast<long long>(i));
}

// The names are those getVar gives: the prefix, then the number in
// decimal without leading zeros.
ZEL* StatementState::initialValue(std::string_view name) const {
  if (!initialisationsEntered_ || initialOf_.empty() || name.size() <= NOTED_PREFIX_LENGTH ||
      name.compare(0, NOTED_PREFIX_LENGTH, NOTED_PREFIX) != 0)
    return nullptr;
  std::string_view digits = name.substr(NOTED_PREFIX_LENGTH);
  if (digits.size() > 9 || (digits[0] == '0' && digits.size() > 1)) return nullptr;
  long number = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return nullptr;
    number = number * 10 + (c - '0');
  }
  long i = number - firstNoted_;
  if (i < 0 || static_cast<size_t>(i) >= initialOf_.size()) return nullptr;
  return initialValues_[initialOf_[static_cast<size_t>(i)]];
}

// Newest first, as prependPartial orders them: the adjoint statements run
// in reverse evaluation order.
ZEL* StatementState::takeDeferred() {
  if (deferred_.empty()) {
    ZEL* tail = deferredTail_;
    deferredTail_ = nullptr;
    return tail;
  }
  DeferredPartial d = deferred_.back();
  deferred_.pop_back();
  ZEL* product = static_cast<ZEL*>(PCCTS_AST::make(new ZEL(MUL_T), d.partial, d.adj, nullptr));
  ZEL* sum = static_cast<ZEL*>(PCCTS_AST::make(new ZEL(ADD_T), d.target->shallowCopy(), product, nullptr));
  return static_cast<ZEL*>(PCCTS_AST::make(new ZEL(ASSGN_T), d.target, sum, nullptr));
}

void StatementState::startPass() {
  liveChains = ChainTable();
  passed.clear();
  releasedAtEnd.clear();
  freeKeptCopies();
  renameIndex_.clear();
  renamed_.clear();
  loopIndex.clear();
  chains_.clear();
  locCount = adjCount = 0;
  initialisationsEntered_ = false;
  vars.clear();
}

namespace {

template <class Vector>
void release(Vector& v) {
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
  if (deferred_.empty()) release(deferred_);
  release(initialOf_);
}

Chain* StatementState::keepChain(std::unique_ptr<Chain> chain) {
  chains_.push_back(std::move(chain));
  return chains_.back().get();
}

StatementState::Renamed* StatementState::addRenamed(std::string_view old, std::string name) {
  renamed_.push_back(std::unique_ptr<Renamed>(new Renamed{std::string(old), std::move(name), nullptr}));
  Renamed* entry = renamed_.back().get();
  renameIndex_.insert(zel::NameKey(entry->old), entry);
  return entry;
}
