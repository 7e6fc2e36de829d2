// The nodes of the C tree (c_tree.h): their children, and their positions,
// measured by the parser's tree when first asked.
#include "cfront/c_ast/c_tree.h"

namespace cfront {

const Record::Field* Record::field(const std::string& fieldName) const {
  for (const Field& f : fields)
    if (f.name == fieldName) return &f;
  return nullptr;
}

// Relies on enum order: the expression kinds must stay contiguous from Name to OtherExpression.
bool isExpression(Kind k) { return k >= Kind::Name && k <= Kind::OtherExpression; }

std::size_t Node::location() const {
  // Without a source the stored value is returned but not marked known, so a later call can still
  // measure it.
  if (!locationKnown_ && source) {
    source->measureLocation(handle, location_, inMacro_);
    locationKnown_ = true;
  }
  return location_;
}

bool Node::inMacro() const {
  // Called for its side effect: one measurement fills both location_ and inMacro_.
  location();
  return inMacro_;
}

Range Node::range() const {
  if (!rangeKnown_ && source) {
    range_ = source->measureRange(handle);
    rangeKnown_ = true;
  }
  return range_;
}

void Node::setPosition(std::size_t location, bool inMacro, Range range) {
  location_ = location;
  inMacro_ = inMacro;
  range_ = range;
  locationKnown_ = rangeKnown_ = true;
}

// An index past the end yields null; child(2) follows next twice from first.
Node* Node::child(unsigned i) const {
  Node* c = first;
  while (c && i-- > 0) c = c->next;
  return c;
}

// c->next is left untouched, so c must not already head a sibling chain.
void Node::append(Node* c) {
  if (last)
    last->next = c;
  else
    first = c;
  last = c;
  ++childCount;
}

std::size_t plainBegin(const Node& n) {
  Kind k = stripImplicit(&n)->kind;
  // Implicit remains here only when its child count isn't one.
  if (k == Kind::Member || k == Kind::Implicit) return NOT_PLAIN;
  if (n.inMacro()) return NOT_PLAIN;
  return n.location();
}

const Node* stripParens(const Node* e) {
  while ((e->kind == Kind::Paren || e->kind == Kind::Implicit) && e->childCount == 1) e = e->first;
  return e;
}

const Node* stripImplicit(const Node* e) {
  while (e->kind == Kind::Implicit && e->childCount == 1) e = e->first;
  return e;
}

}  // namespace cfront
