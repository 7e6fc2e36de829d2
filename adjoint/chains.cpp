// Definition chains, dead-definition removal and renaming of temporaries.
//
// After the pass has copied a statement list, elim walks it from the last
// statement back to the first and unlinks every assignment to a temporary
// ("!" names) that nothing reads, releasing the reads its right-hand side
// made, so a temporary that fed only dead code goes in the same walk. rename
// then numbers the surviving temporaries from 0 in order of first appearance.
//
// A definition that a later one supersedes is read no more, and elim's
// releases only ever reach live definitions, so its use count is final the
// moment it is superseded. If it is dead then, elim would remove it at the
// end; the pass removes it at once instead (retire), so a statement list's
// dead definitions do not pile up until its end, with the same result.
#include <zel/check.h>
#include <zel/fatal.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "adjoint.h"

const char* variableName(ZEL* node) {
  const char* name = nullptr;
  switch (node->type()) {
    case LOC_T: name = node->getAttr(NAME_A); break;
    case VAL_T: case DERIV_T: name = node->d() ? node->d()->getAttr(NAME_A) : nullptr; break;
    default: break;
  }
  return name && *name ? name : nullptr;
}

Chain::Chain(ZEL* definition, ZEL* copy) : defNode_(definition), copyNode_(copy) {
  ZEL* lhs = definition->lhs();
  if (!lhs)
    zel::fatalError(1, "Fatal Error in Module: unknown statment %s\n", type2Name(definition->type()));
  int type = lhs->type();
  packed_ = uint32_t{NO_ORDER} << 8 | (type >= 0 && static_cast<uint32_t>(type) < TYPE_MASK ? type : TYPE_MASK);
  if (const char* name = variableName(lhs)) ZELString::operator=(name);
  definition->setHook(this);
}

Chain::Chain(ZEL* copy) : defNode_(nullptr), copyNode_(copy), packed_(uint32_t{NO_ORDER} << 8 | LOC_T) {}

static_assert(sizeof(Chain) == sizeof(ZEL), "a chain reuses the free blocks of the nodes the pass consumes");

// A redefined variable supersedes its old definition and invalidates every
// live copy value that reads it.
Chain* ChainTable::enter(Chain* chain, bool noteReader) {
  std::string_view name = chain->text();
  zel::NameKey key(name);
  Chain* superseded = nullptr;
  Chain** slot = numbered_ ? numberedSlot(name) : nullptr;
  if (slot) {
    superseded = *slot;
    *slot = nullptr;
    if (superseded) --numberedCount_;
    if (settledCopy(superseded)) superseded = nullptr;  // no statement to retire, no reader noted
  } else if (Chain** old = byName_.find(key)) {
    superseded = *old;
    byName_.erase(key);
  }
  dropCopiesReading(key, superseded);
  if (slot) {
    *slot = chain;
    ++numberedCount_;
  } else {
    byName_.insert(key, chain);
  }
  if (noteReader && chain->getCopy())
    if (const char* read = variableName(chain->getCopy())) {
      zel::NameKey readKey(read);
      if (Chain** latest = readersOf_.find(readKey)) {
        chain->nextReader = *latest;
        *latest = chain;
      } else {
        readersOf_.insert(readKey, chain);
      }
    }
  return superseded;
}

void ChainTable::numberTemporaries(int locs, int adjs) {
  ZEL_INVARIANT(size() == 0, "adjoint");
  locs_.assign(static_cast<size_t>(locs > 0 ? locs : 0), nullptr);
  adjs_.assign(static_cast<size_t>(adjs > 0 ? adjs : 0), nullptr);
  numbered_ = true;
}

Chain** ChainTable::numberedSlot(std::string_view name) {
  long number = temporaryNumber(name, LOC_PREFIX);
  if (number >= 0) return static_cast<size_t>(number) < locs_.size() ? &locs_[static_cast<size_t>(number)] : nullptr;
  number = temporaryNumber(name, ADJ_PREFIX);
  return number >= 0 && static_cast<size_t>(number) < adjs_.size() ? &adjs_[static_cast<size_t>(number)] : nullptr;
}

bool ChainTable::settle(Chain* chain) {
  Chain** slot = numbered_ ? numberedSlot(chain->text()) : nullptr;
  if (!slot || *slot != chain || !chain->getCopy() || chain->defNode()) return false;
  *slot = reinterpret_cast<Chain*>(reinterpret_cast<uintptr_t>(chain->getCopy()) | 1);
  return true;
}

Chain* ChainTable::settledView(const Chain* slot) const {
  ZEL* copy = reinterpret_cast<ZEL*>(reinterpret_cast<uintptr_t>(slot) & ~uintptr_t{1});
  if (!settledView_) settledView_ = std::make_unique<Chain>(copy);
  settledView_->setCopy(copy);
  return settledView_.get();
}

void ChainTable::dropCopiesReading(const zel::NameKey& name, const Chain* superseded) {
  Chain** readers = readersOf_.find(name);
  if (!readers) return;
  for (Chain* reader = *readers; reader; reader = reader->nextReader) {
    const char* read = reader->getCopy() ? variableName(reader->getCopy()) : nullptr;
    if (reader != superseded && find(reader->text()) == reader && read && name.text == read)
      reader->setCopy(nullptr);
  }
  readersOf_.erase(name);
}

void Adjoint::addChain(Chain* chain) {
  StatementState& w = work();
  w.lastUnlisted = nullptr;
  if (chain->text()[0] == '\0') return;  // reachable through its definition's hook only
  bool settled = w.consumeBlock && w.initialisationsEntered() && chain->getCopy() && !readsUnassigned(chain->getCopy());
  w.lastUnlisted = settled ? chain : nullptr;
  if (Chain* superseded = w.liveChains.enter(chain, !settled)) retire(superseded);
}

// After the block's own statements, the sweep's block assigns each "adj"
// temporary once, in its adjoint statement, and then, last, the statement's
// own variable, after which nothing reads a variable. A copy value made
// there keeps to the end unless it reads a temporary still to be assigned
// there: a noted one that no definition has reached.
bool Adjoint::readsUnassigned(ZEL* copy) {
  const char* read = variableName(copy);
  return read && initialisedValue(read);
}

// Removes the statement of a superseded definition from the pass's list
// when it is dead. elim, walking back, would release its reads from the
// definitions live at the end; of those, only the ones made before it are
// examined after it, so only they are noted (releaseAtEnd), for elim to
// release if they are still live then.
void Adjoint::retire(Chain* superseded) {
  StatementList& passed = work().passed;
  int at = superseded->order();
  ZEL* stmt = superseded->defNode();
  if (at == Chain::NO_ORDER || static_cast<size_t>(at) >= passed.size() || passed[at] != stmt) return;
  if (stmt->type() != ASSGN_T || !isDeadDefinition(stmt)) return;
  passed[at] = nullptr;
  if (stmt->d()) releaseAtEnd(stmt->d()->r(), at);
  superseded->forgetDefinition();
  stmt->tfree();
}

// An adjoint statement whose copy value keeps to the end (readsUnassigned)
// has every read of its temporary replaced, so it is never used, and elim
// would remove it at the end. The pass removes it at once instead, keeping
// only the chain and the copy value, which reads go on receiving.
void Adjoint::removeSettledCopy(size_t at) {
  StatementState& w = work();
  ZEL* stmt = w.passed[at];
  Chain* chain = stmt ? static_cast<Chain*>(stmt->getHook()) : nullptr;
  if (!chain || stmt->type() != ASSGN_T || chain->defNode() != stmt || !chain->getCopy() ||
      chain->lhsType() != LOC_T || w.liveChains.find(chain->text()) != chain || !isDeadDefinition(stmt))
    return;
  ZEL* copy = chain->getCopy();
  ZEL* lhs = stmt->d();
  if (!lhs || lhs->r() != copy || copy->r()) return;
  if (readsUnassigned(copy)) return;
  w.passed[at] = nullptr;
  releaseAtEnd(copy, static_cast<int>(at));
  lhs->setRight(nullptr);
  stmt->setDown(nullptr);
  lhs->tfree();
  delete stmt;
  chain->keepOnlyCopy();
  w.keptCopies.push_back(copy);
  // In a large block the numbered slot can keep the copy value alone, and
  // the chain can go if no list of readers holds it.
  if (w.lastUnlisted == chain && w.isLastChain(chain) && w.liveChains.settle(chain)) w.dropLastChain();
}

// Notes the definitions made before place at that the reads of expr name,
// walking it as elimExpr does.
void Adjoint::releaseAtEnd(ZEL* expr, int at) {
  for (ZEL* n = expr; n; n = n->r()) {
    if (n->type() == VAL_T || n->type() == DERIV_T || n->type() == LOC_T)
      if (Chain* chain = searchChain(n))
        if (chain->order() < at) work().releasedAtEnd.push_back(chain);
    if (n->d()) releaseAtEnd(n->d(), at);
  }
}

// The pass has passed the block's own statements: the noted initialisations
// are now in force, as the statements they stand for would be. Each would
// drop the copy values that read its temporary; no other definition of one
// can come before them (the block's own statements assign "loc"
// temporaries only).
void Adjoint::enterInitialisations() {
  StatementState& w = work();
  if (w.initialisationsEntered()) return;
  w.setInitialisationsEntered();
  if (!w.liveChains.hasCopiesReadingVariables()) return;
  for (size_t i = 0; i < w.notedInitialisations(); ++i) {
    std::string name = w.notedName(i);
    w.liveChains.dropCopiesReading(zel::NameKey(name));
  }
}

ZEL* Adjoint::nextDeferred() {
  enterInitialisations();
  return work().takeDeferred();
}

// The constant of a noted temporary that no definition has reached yet.
ZEL* Adjoint::initialisedValue(const char* name) {
  return work().liveChains.find(name) ? nullptr : work().initialValue(name);
}

// A read of a temporary while its noted initialisation is the one in force.
ZEL* Adjoint::initialisedValue(ZEL* node) {
  const char* name = node->type() == LOC_T ? variableName(node) : nullptr;
  return name ? initialisedValue(name) : nullptr;
}

Chain* Adjoint::searchChain(ZEL* node) {
  const char* name = variableName(node);
  if (!name) return nullptr;
  Chain* chain = work().liveChains.find(name);
  return chain && chain->lhsType() == node->type() ? chain : nullptr;
}

// The use count comes first, and a LOC_T's NAME_A is the chain's own name,
// so most statements are decided without reading their nodes again.
int Adjoint::isDeadDefinition(ZEL* stmt) {
  Chain* chain = static_cast<Chain*>(stmt->getHook());
  if (!chain || chain->isUsed()) return 0;
  if (chain->lhsType() == LOC_T) return chain->text()[0] == '!';
  const char* name = chain->lhsNode()->getAttr(NAME_A);
  return name && name[0] == '!';
}

void Adjoint::elim(ZEL* stmt, ZEL* parent, ZEL* previous) {
  StatementList list;
  for (ZEL* s = stmt; s;) {
    ZEL* next = s->r();
    s->setRight(nullptr);
    list.push_back(s);
    s = next;
  }
  ZEL* first = elimListed(list);
  if (previous)
    previous->setRight(first);
  else
    parent->setDown(first);
}

// The statements are visited from the last to the first. The removed ones
// are freed after the walk, since the live chains of their variables still
// point into them.
ZEL* Adjoint::elimListed(StatementList& list) {
  StatementState& w = work();
  for (Chain* chain : w.releasedAtEnd)
    if (w.liveChains.find(chain->text()) == chain) chain->detachUse(nullptr);
  w.releasedAtEnd.clear();
  StatementList removed;
  for (size_t i = list.size(); i-- > 0;) {
    ZEL* s = list[i];
    if (!s || s->type() != ASSGN_T || !isDeadDefinition(s)) continue;
    list[i] = nullptr;
    removed.push_back(s);
    if (s->d()) elimExpr(s->d()->r());
  }
  ZEL* first = nullptr;
  ZEL* last = nullptr;
  for (ZEL* s : list)
    if (s) linkSiblings(first, last, s, s);
  for (ZEL* s : removed) s->tfree();
  return first;
}

void Adjoint::elimExpr(ZEL* expr) {
  for (ZEL* n = expr; n; n = n->r()) {
    if (n->type() == VAL_T || n->type() == DERIV_T || n->type() == LOC_T)
      if (Chain* chain = searchChain(n)) chain->detachUse(n);
    if (n->d()) elimExpr(n->d());
  }
}

namespace {

// True when node's only attribute is its NAME_A.
bool hasOnlyItsName(const ZEL* node) {
  const AttrSystem* attrs = node->attrs();
  const Element* first = attrs ? attrs->head() : nullptr;
  return first && !first->getNext() && static_cast<const Attr*>(first->getData())->isNamed(NAME_A);
}

}  // namespace

void Adjoint::rename(ZEL* node) {
  StatementState& w = work();
  for (ZEL* n = node; n; n = n->r()) {
    const char* old = n->type() == LOC_T ? n->getAttr(NAME_A) : nullptr;
    if (old && old[0] == '!') {
      StatementState::Renamed* entry = w.findRenamed(old);
      if (!entry) {
        if (std::strstr(old, "loc"))
          entry = w.addRenamed(old, newVarName(w.locCount++, "loc"));
        else if (std::strstr(old, "adj"))
          entry = w.addRenamed(old, newVarName(w.adjCount++, "adj"));
      }
      // Other temporaries keep their name; of them only the inline loop's
      // index is the generator's own, and it stays declared.
      if (!entry && w.loopIndex == old) recordVar(old);
      if (entry) {
        StatementState::Renamed& renamed = *entry;
        if (hasOnlyItsName(n))
          n->shareAttrs(*renamed.named);
        else
          n->addAttr(NAME_A, renamed.name());
      }
    }
    if (n->d()) rename(n->d());
  }
}
