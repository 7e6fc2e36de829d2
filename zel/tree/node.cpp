// The ZEL node: links, classification, attributes and flags; see node.h.
#include <zel/tree/node.h>

#include <zel/support/check.h>

// Implements the node's child list operations, its type tests and its attribute access. Attribute
// lists are counted and may belong to several nodes: copying and replacing take a share, reads go
// straight to the list, and changes pass through ensureAttrs, which first gives the node a list of
// its own. A node without attributes has a null list, which reads treat as nothing found.
// Destroying a node gives up its share of the list but leaves its children and siblings alone, so
// whole trees are freed with tfree.
int ASTObject::isEquiv(const Object* other) const {
  return static_cast<const PCCTS_AST*>(other)->type() == type();
}

// The child may bring siblings along; the old children then follow the last of them. With no old
// children, append merely sets a null link again.
void ASTObject::insertFirstChild(PCCTS_AST* child) {
  if (!child) return;
  PCCTS_AST* old = down();
  setDown(child);
  child->append(old);
}

void ASTObject::addLastChild(PCCTS_AST* child) {
  if (!child) return;
  if (!down())
    setDown(child);
  else
    down()->tail()->setRight(child);
}

// The child must be directly below this node, as deeper levels are not searched. From a-b-c,
// detaching b leaves a-c.
void ASTObject::detachChild(PCCTS_AST* child) {
  if (!child) return;
  PCCTS_AST* previous = nullptr;
  PCCTS_AST* p = down();
  while (p && p != child) {
    previous = p;
    p = p->right();
  }
  ZEL_INVARIANT(p, "zel/sorcerer");
  if (previous)
    previous->setRight(p->right());
  else
    setDown(p->right());
  // Without this, the detached child would still lead to the siblings that stay behind.
  p->setRight(nullptr);
}

// Both nodes point to the same children and siblings afterwards, so calling tfree on each would
// delete those twice.
ZEL::ZEL(const ZEL& other)
    : ASTObject(other),
      right_(other.right_),
      down_(other.down_),
      type_(other.type_),
      flags_(other.flags_),
      attrs_(other.attrs_ ? new AttrSystem(*other.attrs_) : nullptr),
      hook_(other.hook_) {}

ZEL::~ZEL() {
  if (attrs_ && attrs_->release()) delete attrs_;
}

// The copy shares this node's attribute list until either changes it.
PCCTS_AST* ZEL::shallowCopy() {
  ZEL* copy = new ZEL(type_, hook_);
  copy->flags_ = flags_;
  copy->attrs_ = attrs_ ? attrs_->share() : nullptr;
  return copy;
}

void ZEL::panic(const char* message) { PCCTS_AST::panic(message); }

PCCTS_AST* ZEL::tail() {
  ZEL* n = this;
  while (n->right_) n = n->r();
  return n;
}

void ZEL::tfree() {
  ZEL* n = this;
  while (n) {
    ZEL* next = n->r();
    // The qualified call skips virtual dispatch. The children must be freed before the node, since
    // its destructor does not follow links.
    if (ZEL* child = n->d()) child->ZEL::tfree();
    delete n;
    n = next;
  }
}

ZEL* ZEL::lhs() {
  switch (type_) {
    case ASSGN_T: return d();
    case INTRINSIC_T: return d()->r();
    default: return nullptr;
  }
}

// For INTRINSIC_T this is the first child of the third child, while lhs is the second child. The
// links are not tested, so those children must exist.
ZEL* ZEL::rhs() {
  switch (type_) {
    case ASSGN_T: return d()->r();
    case INTRINSIC_T: return d()->r()->r()->d();
    default: return nullptr;
  }
}

int ZEL::isArithOp() const {
  switch (type_) {
    case ADD_T: case SUB_T: case MUL_T: case DIV_T: case MOD_T: case 22: case MINUS_T:
      return 1;
    default:
      return 0;
  }
}

// Decided by exclusion and from this node's own type alone: CALL_T gives 1 too, and children are
// not looked at.
int ZEL::isConstNode() const { return !isArithOp() && type_ != ASSGN_T && type_ != VAL_T; }

// other and its following siblings take this node's place; the old right
// neighbours follow them. Both nodes then share one attribute list (until
// either changes it).
void ZEL::replaceTree(ZEL* other) {
  PCCTS_AST* oldRight = right_;
  right_ = other->right_;
  down_ = other->down_;
  type_ = other->type_;
  flags_ = other->flags_;
  AttrSystem* oldAttrs = attrs_;
  // The new share is taken before the old one is released, so a list both nodes already use cannot
  // be deleted in between.
  attrs_ = other->attrs_ ? other->attrs_->share() : nullptr;
  if (oldAttrs && oldAttrs->release()) delete oldAttrs;
  hook_ = other->hook_;
  // The tail is now that of the list taken over from other, since right_ was replaced above.
  tail()->setRight(oldRight);
}

void ZEL::shareAttrs(const ZEL& other) {
  AttrSystem* old = attrs_;
  attrs_ = other.attrs_ ? other.attrs_->share() : nullptr;
  if (old && old->release()) delete old;
}

// A list shared with other nodes is copied before this node changes it.
AttrSystem& ZEL::ensureAttrs() {
  if (!attrs_) {
    attrs_ = new AttrSystem;
  } else if (attrs_->isShared()) {
    // The copy is made while this node still holds its share, so the source list cannot vanish
    // first.
    AttrSystem* own = new AttrSystem(*attrs_);
    if (attrs_->release()) delete attrs_;
    attrs_ = own;
  }
  return *attrs_;
}

const char* ZEL::getAttr(const char* name) const {
  const char* value = nullptr;
  return getAttr(name, &value) ? value : nullptr;
}

int ZEL::getAttr(const char* name, int* value) const {
  return attrs_ ? attrs_->get(name, value, 0) : 0;
}

int ZEL::getAttr(const char* name, double* value) const {
  return attrs_ ? attrs_->get(name, value, 0) : 0;
}

int ZEL::getAttr(const char* name, const char** value) const {
  return attrs_ ? attrs_->get(name, value, 0) : 0;
}

void ZEL::addAttr(const char* name, int value) { ensureAttrs().addAttr(name, value); }
void ZEL::addAttr(const char* name, double value) { ensureAttrs().addAttr(name, value); }
void ZEL::addAttr(const char* name, const char* value) { ensureAttrs().addAttr(name, value); }

// A missing attribute is added without a separator. Appending "b" to "a" with ',' gives "a,b";
// with '\0' it gives "ab".
void ZEL::appendAttr(const char* name, const char* value, char separator) {
  AttrSystem& list = ensureAttrs();
  const char* old = nullptr;
  if (!list.get(name, &old, 0)) {
    list.addAttr(name, value);
    return;
  }
  ZELString joined(old);
  if (separator != '\0') joined += separator;
  joined += value;
  list.addAttr(name, joined.text());
}

void ZEL::removeAttr(const char* name) {
  // A node without a list gets none made here, but a shared list is copied even when the name is
  // not in it.
  if (attrs_) ensureAttrs().remove(name);
}

void ZEL::removeAllAttrs() {
  if (attrs_) ensureAttrs().flush();
}

int ZEL::isAttr(const char* name) const { return attrs_ ? attrs_->exist(name, 0) : 0; }

// Callers must be ready for null, which is what a node without attributes returns.
ContainerIterator* ZEL::initAttrIterator() const {
  return attrs_ ? attrs_->initIterator() : nullptr;
}
