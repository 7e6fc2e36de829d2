// Definition chains, dead-definition removal and renaming of temporaries.
//
// After the pass has copied a statement list, elim walks it from the last
// statement back to the first and unlinks every assignment to a temporary
// ("!" names) that nothing reads, releasing the reads its right-hand side
// made, so a temporary that fed only dead code goes in the same walk. rename
// then numbers the surviving temporaries from 0 in order of first appearance.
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
  lhsType_ = lhs->type();
  if (const char* name = variableName(lhs)) ZELString::operator=(name);
  definition->setHook(this);
}

Chain* ChainTable::find(std::string_view name) const {
  Chain* const* found = byName_.find(zel::NameKey(name));
  return found ? *found : nullptr;
}

// A redefined variable supersedes its old definition and invalidates every
// live copy value that reads it.
void ChainTable::enter(Chain* chain) {
  std::string_view name = chain->text();
  zel::NameKey key(name);
  Chain* superseded = nullptr;
  if (Chain** old = byName_.find(key)) {
    superseded = *old;
    byName_.erase(key);
  }
  if (Chain** readers = readersOf_.find(key)) {
    for (Chain* reader = *readers; reader; reader = reader->nextReader) {
      const char* read = reader->getCopy() ? variableName(reader->getCopy()) : nullptr;
      if (reader != superseded && find(reader->text()) == reader && read && name == read)
        reader->setCopy(nullptr);
    }
    readersOf_.erase(key);
  }
  byName_.insert(key, chain);
  if (chain->getCopy())
    if (const char* read = variableName(chain->getCopy())) {
      zel::NameKey readKey(read);
      if (Chain** latest = readersOf_.find(readKey)) {
        chain->nextReader = *latest;
        *latest = chain;
      } else {
        readersOf_.insert(readKey, chain);
      }
    }
}

void Adjoint::addChain(Chain* chain) {
  if (chain->text()[0] == '\0') return;  // reachable through its definition's hook only
  work().liveChains.enter(chain);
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

// The statements are visited from the last to the first; each one's left
// neighbour is still linked when it is visited, since only the statement
// being visited is ever unlinked. The unlinked statements are freed after
// the walk, since the live chains of their variables still point into them.
void Adjoint::elim(ZEL* stmt, ZEL* parent, ZEL* previous) {
  StatementList list;
  for (ZEL* s = stmt; s; s = s->r()) list.push_back(s);
  elimListed(list, parent, previous);
}

void Adjoint::elimListed(const StatementList& list, ZEL* parent, ZEL* previous) {
  StatementList removed;
  for (size_t i = list.size(); i-- > 0;) {
    ZEL* s = list[i];
    if (s->type() != ASSGN_T || !isDeadDefinition(s)) continue;
    ZEL* left = i > 0 ? list[i - 1] : previous;
    if (left)
      left->setRight(s->right());
    else
      parent->setDown(s->right());
    s->setRight(nullptr);
    removed.push_back(s);
    if (s->d()) elimExpr(s->d()->r());
  }
  for (ZEL* s : removed) s->tfree();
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
        if (hasOnlyItsName(n)) {
          if (!renamed.named) {
            renamed.named.reset(new ZEL(LOC_T));
            renamed.named->addAttr(NAME_A, renamed.name.c_str());
          }
          n->shareAttrs(*renamed.named);
        } else {
          n->addAttr(NAME_A, renamed.name.c_str());
        }
      }
    }
    if (n->d()) rename(n->d());
  }
}
