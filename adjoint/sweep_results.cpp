// The sweep's results; see sweep_results.h.
#include "sweep_results.h"

#include <zel/support/check.h>

// Gathers a statement's initialisations and adjoint statements in the form begin chooses. In the
// Whole form initialise and addPartial build statements and link them at once; in the other they
// store constants and pieces, which initialValue looks up by name and takeDeferred turns into
// statements from the back. So begin has to come before them. A piece belongs to this object until
// a statement takes it, and the destructor frees what was not taken, leaving the linked chains
// alone.
SweepResults::~SweepResults() {
  for (const WithNodes& d : withNodes_) {
    delete d.target;
    d.partial->tfree();
    delete d.adj;
  }
  for (const WithNumbers& d : withNumbers_) d.partial->tfree();
  if (deferredTail_) deferredTail_->tfree();
  for (ZEL* constant : initialValues_) constant->tfree();
}

void SweepResults::begin(SweepForm form, SweepInput input, const BlockThresholds& thresholds) {
  form_ = form;
  input_ = input;
  nodesKept_ = thresholds.nodesKept;
}

void SweepResults::initialise(int number, ZEL* var, ZEL* constant) {
  if (form_ == SweepForm::ForThePass) {
    noteInitialisation(number, constant);
    return;
  }
  // The statement takes constant itself but a copy of var, which stays the caller's.
  ZEL* init = new ZEL(ASSGN_T);
  PCCTS_AST::make(init, var->deepCopy(), constant, nullptr);
  linkSiblings(adjInitStmts, adjInitTail_, init);
  ++initialised_;
}

void SweepResults::addPartial(ZEL* target, ZEL* partial, ZEL* adj) {
  if (form_ == SweepForm::ForThePass) {
    deferPartial(target, partial, adj);
    return;
  }
  ZEL* product = static_cast<ZEL*>(PCCTS_AST::make(new ZEL(MUL_T), partial, adj->shallowCopy(), nullptr));
  ZEL* sum = static_cast<ZEL*>(PCCTS_AST::make(new ZEL(ADD_T), target->shallowCopy(), product, nullptr));
  ZEL* stmt = static_cast<ZEL*>(PCCTS_AST::make(new ZEL(ASSGN_T), target->shallowCopy(), sum, nullptr));
  // Statements are prepended, so the first one made stays last in the chain; the tail is set only
  // while the list is empty.
  if (!partialStmts) partialTail_ = stmt;
  stmt->setRight(partialStmts);
  partialStmts = stmt;
}

void SweepResults::doneWithOperands(ZEL* op) {
  if (input_ == SweepInput::Kept || !op->down()) return;
  PCCTS_AST* operands = op->down();
  // Detached before the operands are freed, so that op does not keep a pointer to freed nodes.
  op->setDown(nullptr);
  operands->tfree();
}

// The constants are all 0 but the assigned value's 1, copies of the
// nodes getConst shares, so one node serves each list of attributes.
void SweepResults::noteInitialisation(int number, ZEL* constant) {
  if (initialOf_.empty()) firstNoted_ = number;
  // A temporary's place is its number less firstNoted_, so numbers must arrive without gaps: after
  // 3 and 4 the next has to be 5.
  ZEL_INVARIANT(number == firstNoted_ + static_cast<int>(initialOf_.size()), "adjoint");
  auto same = [constant](ZEL* kept) {
    return kept->attrs() == constant->attrs() && !kept->down() && !constant->down();
  };
  // Only the first few are looked at, so that any other constants cost no
  // more than a node each.
  size_t at = 0;
  while (at < initialValues_.size() && at < 4 && !same(initialValues_[at])) ++at;
  // A match frees the duplicate, since this call owns it. Otherwise at may have stopped at 4 with
  // six constants kept, so the new one's place is taken from the size, 6.
  if (at < initialValues_.size() && at < 4) {
    constant->tfree();
  } else {
    at = initialValues_.size();
    initialValues_.push_back(constant);
  }
  initialOf_.push_back(static_cast<uint32_t>(at));
}

std::string SweepResults::notedName(size_t i) const {
  return TemporaryId::adj(firstNoted_ + static_cast<long>(i)).name();
}

// The node returned stays owned by initialValues_. Once releaseNotedPlaces has run, every name
// gives null.
ZEL* SweepResults::initialValue(std::string_view name) const {
  if (initialOf_.empty()) return nullptr;
  long number = temporaryNumber(name, ADJ_PREFIX);
  if (number < 0) return nullptr;
  long i = number - firstNoted_;
  if (i < 0 || static_cast<size_t>(i) >= initialOf_.size()) return nullptr;
  return initialValues_[initialOf_[static_cast<size_t>(i)]];
}

// Swapping with an empty vector gives the memory back, which clear would not; notedInitialisations
// then returns 0.
void SweepResults::releaseNotedPlaces() { decltype(initialOf_)().swap(initialOf_); }

namespace {

ZEL* adjointStatement(ZEL* target, ZEL* partial, ZEL* adj) {
  ZEL* product = static_cast<ZEL*>(PCCTS_AST::make(new ZEL(MUL_T), partial, adj, nullptr));
  ZEL* sum = static_cast<ZEL*>(PCCTS_AST::make(new ZEL(ADD_T), target->shallowCopy(), product, nullptr));
  return static_cast<ZEL*>(PCCTS_AST::make(new ZEL(ASSGN_T), target, sum, nullptr));
}

}  // namespace

// Newest first: the adjoint statements run in reverse evaluation order.
ZEL* SweepResults::takeDeferred() {
  // The numbered pieces were deferred last, so they go first. With nodesKept_ at 2 and partials p0
  // to p4, p4, p3 and p2 come from here, then p1 and p0 from withNodes_. Each entry is popped as
  // its statement takes the pieces, so the destructor cannot free them again.
  if (!withNumbers_.empty()) {
    WithNumbers d = withNumbers_.back();
    withNumbers_.pop_back();
    return adjointStatement(adjNode(d.target), d.partial, adjNode(d.adj));
  }
  if (!withNodes_.empty()) {
    WithNodes d = withNodes_.back();
    withNodes_.pop_back();
    return adjointStatement(d.target, d.partial, d.adj);
  }
  // Nothing waits any more: the pieces' room goes before the tail's
  // statements take their chains.
  decltype(withNodes_)().swap(withNodes_);
  decltype(withNumbers_)().swap(withNumbers_);
  ZEL* tail = deferredTail_;
  deferredTail_ = nullptr;
  return tail;
}

// The temporaries are getVar's nodes: of one type, with their name alone.
void SweepResults::deferPartial(ZEL* target, ZEL* partial, ZEL* adj) {
  if (withNodes_.empty()) adjType_ = target->type();
  if (withNodes_.size() < nodesKept_) {
    withNodes_.push_back({static_cast<ZEL*>(target->shallowCopy()), partial, static_cast<ZEL*>(adj->shallowCopy())});
    return;
  }
  auto number = [this](ZEL* temporary) {
    const char* name = temporary->getAttr(NAME_A);
    long n = temporaryNumber(name ? name : "", ADJ_PREFIX);
    // Only type and number survive in this form, so a node carrying anything more could not be
    // rebuilt by adjNode.
    ZEL_INVARIANT(n >= 0 && temporary->type() == adjType_ && temporary->attrs()->count() == 1 && !temporary->down(),
                  "adjoint");
    return static_cast<uint32_t>(n);
  };
  uint32_t t = number(target);
  withNumbers_.push_back({partial, t, number(adj)});
}

// The node getVar makes for the number.
ZEL* SweepResults::adjNode(uint32_t number) const {
  char room[TemporaryId::NAME_ROOM];
  ZEL* node = new ZEL(adjType_);
  node->addAttr(NAME_A, TemporaryId::adj(number).writeName(room));
  return node;
}
