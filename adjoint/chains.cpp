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
#include <zel/support/check.h>
#include <zel/support/fatal.h>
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
  Slot* slot = numbered_.find(name);
  if (slot) {
    if (!slot->empty()) --numberedCount_;
    superseded = slot->chain();  // a settled copy value has no statement to retire, no reader noted
    slot->set(nullptr);
  } else if (Chain** old = byName_.find(key)) {
    superseded = *old;
    byName_.erase(key);
  }
  dropCopiesReading(key, superseded);
  if (slot) {
    slot->set(chain);
    ++numberedCount_;
  } else {
    byName_.insert(key, chain);
  }
  lastUnlisted_ = chain;
  if (noteReader && chain->getCopy())
    if (const char* read = variableName(chain->getCopy())) {
      lastUnlisted_ = nullptr;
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
  numbered_.number(locs, adjs);
}

bool ChainTable::settle(Chain* chain) {
  if (chain != lastUnlisted_) return false;
  Slot* slot = numbered_.find(chain->text());
  if (!slot || slot->chain() != chain || !chain->getCopy() || chain->defNode()) return false;
  slot->settle(chain->getCopy());
  lastUnlisted_ = nullptr;
  return true;
}

void ChainTable::dropCopiesReading(const zel::NameKey& name, const Chain* superseded) {
  Chain** readers = readersOf_.find(name);
  if (!readers) return;
  for (Chain* reader = *readers; reader; reader = reader->nextReader) {
    const char* read = reader->getCopy() ? variableName(reader->getCopy()) : nullptr;
    if (reader != superseded && find(reader->text()).is(reader) && read && name.text == read)
      reader->setCopy(nullptr);
  }
  readersOf_.erase(name);
}

void Adjoint::addChain(Chain* chain) {
  PassState& pass = work().pass;
  if (chain->text()[0] == '\0') {  // reachable through its definition's hook only
    pass.liveChains.enterNone();
    return;
  }
  bool settled = pass.initialisationsEntered() && chain->getCopy() && !readsUnassigned(chain->getCopy());
  if (Chain* superseded = pass.liveChains.enter(chain, !settled)) retire(superseded);
}

// After the block's own statements, the sweep's block assigns each "adj"
// temporary once, in its adjoint statement, and then, last, the statement's
// own variable, after which nothing reads a variable. A copy value made
// there keeps to the end unless it reads a temporary still to be assigned
// there: a noted one that no definition has reached.
bool Adjoint::readsUnassigned(ZEL* copy) {
  const char* read = variableName(copy);
  return read && work().pass.initialisedValue(read);
}

// Removes the statement of a superseded definition from the pass's list
// when it is dead. elim, walking back, would release its reads from the
// definitions live at the end; of those, only the ones made before it are
// examined after it, so only they are noted (releaseAtEnd), for elim to
// release if they are still live then.
void Adjoint::retire(Chain* superseded) {
  StatementList& passed = work().pass.passed;
  int at = superseded->order();
  ZEL* stmt = superseded->defNode();
  if (at == Chain::NO_ORDER || static_cast<size_t>(at) >= passed.size() || passed[at] != stmt) return;
  if (stmt->type() != ASSGN_T || !isDeadDefinition(stmt)) return;
  passed[at] = nullptr;
  if (stmt->d()) releaseAtEnd(stmt->d()->r(), at);
  superseded->forgetDefinition();
  stmt->tfree();
}

namespace {

// A statement lhs = copy whose chain is the live definition of lhs, a
// LOC_T, and still gives copy to reads.
bool isLiveCopy(ZEL* stmt, Chain* chain, const ChainTable& live) {
  ZEL* lhs = stmt->d();
  return stmt->type() == ASSGN_T && chain->defNode() == stmt && chain->getCopy() && chain->lhsType() == LOC_T &&
         lhs && lhs->r() == chain->getCopy() && !chain->getCopy()->r() && live.find(chain->text()).is(chain);
}

}  // namespace

// After the block's own statements, an adjoint statement whose copy value
// keeps to the end (readsUnassigned) has every read of its temporary
// replaced, so it is never used, and elim would remove it at the end. The
// pass removes it at once instead, keeping only the chain and the copy
// value, which reads go on receiving.
void Adjoint::removeSettledCopy(size_t at) {
  PassState& pass = work().pass;
  if (!pass.initialisationsEntered()) return;
  ZEL* stmt = pass.passed[at];
  Chain* chain = stmt ? static_cast<Chain*>(stmt->getHook()) : nullptr;
  if (!chain || !isLiveCopy(stmt, chain, pass.liveChains) || !isDeadDefinition(stmt)) return;
  ZEL* copy = chain->getCopy();
  if (readsUnassigned(copy)) return;
  ZEL* lhs = stmt->d();
  pass.passed[at] = nullptr;
  releaseAtEnd(copy, static_cast<int>(at));
  lhs->setRight(nullptr);
  stmt->setDown(nullptr);
  lhs->tfree();
  delete stmt;
  chain->keepOnlyCopy();
  pass.keptCopies.push_back(copy);
  // In a large block the numbered slot can keep the copy value alone, and
  // the chain can go.
  if (pass.isLastChain(chain) && pass.liveChains.settle(chain)) pass.dropLastChain();
}

// Notes the definitions made before place at that the reads of expr name,
// walking it as elimExpr does.
void Adjoint::releaseAtEnd(ZEL* expr, int at) {
  for (ZEL* n = expr; n; n = n->r()) {
    if (n->type() == VAL_T || n->type() == DERIV_T || n->type() == LOC_T) {
      Definition definition = searchChain(n);
      if (definition.chain() && definition.order() < at) work().pass.releasedAtEnd.push_back(definition.chain());
    }
    if (n->d()) releaseAtEnd(n->d(), at);
  }
}

// A read of a temporary while its noted initialisation is the one in force.
ZEL* Adjoint::initialisedValue(ZEL* node) {
  const char* name = node->type() == LOC_T ? variableName(node) : nullptr;
  return name ? work().pass.initialisedValue(name) : nullptr;
}

Definition Adjoint::searchChain(ZEL* node) {
  const char* name = variableName(node);
  if (!name) return Definition();
  Definition definition = work().pass.liveChains.find(name);
  return definition && definition.lhsType() == node->type() ? definition : Definition();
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
  PassState& pass = work().pass;
  for (Chain* chain : pass.releasedAtEnd)
    if (pass.liveChains.find(chain->text()).is(chain)) chain->detachUse(nullptr);
  pass.releasedAtEnd.clear();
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
      searchChain(n).detachUse();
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
  Renaming& renaming = w.renaming;
  for (ZEL* n = node; n; n = n->r()) {
    const char* old = n->type() == LOC_T ? n->getAttr(NAME_A) : nullptr;
    if (old && old[0] == '!') {
      const Renaming::Renamed* entry = renaming.find(old);
      if (!entry) {
        if (std::strstr(old, "loc"))
          entry = renaming.add(old, newVarName(renaming.nextLoc(), "loc"));
        else if (std::strstr(old, "adj"))
          entry = renaming.add(old, newVarName(renaming.nextAdj(), "adj"));
      }
      // Other temporaries keep their name; of them only the inline loop's
      // index is the generator's own, and it stays declared.
      if (!entry && w.pass.loopIndex == old) recordVar(old);
      if (entry) {
        const Renaming::Renamed& renamed = *entry;
        if (hasOnlyItsName(n))
          n->shareAttrs(*renamed.named);
        else
          n->addAttr(NAME_A, renamed.name());
      }
    }
    if (n->d()) rename(n->d());
  }
}
