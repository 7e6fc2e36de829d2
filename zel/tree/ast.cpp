// The tree toolkit of PCCTS_AST: building, copying, joining and searching
// lists and trees. The template scanner is in ast_scan.cpp.
#include <zel/support/fatal.h>
#include <zel/tree/ast.h>

#include <cstdarg>
#include <cstdlib>

// Builds, copies, cuts and searches trees through the virtual right, down, setRight and setDown
// links, so it works with whatever node class supplies them. Joining relinks the given nodes in
// place and splices in whole sibling lists by finding each list's last node. Copying, printing,
// matching and freeing loop along siblings and recurse into children. A search keeps its position
// in the caller's cursor and its pending siblings in an AstFindStack, so the two must stay paired
// from one call to the next.
PCCTS_AST* PCCTS_AST::join(PCCTS_AST* root, PCCTS_AST* const* children, int count) {
  if (root && root->down()) return nullptr;
  PCCTS_AST* first = nullptr;
  PCCTS_AST* last = nullptr;
  for (int i = 0; i < count && children[i]; ++i) {
    if (last)
      last->setRight(children[i]);
    else
      first = children[i];
    if (i + 1 < count && children[i + 1]) last = children[i]->tail();  // the last list's tail is not needed
  }
  if (!root) return first;
  root->setDown(first);
  return root;
}

// The arguments must end with a null pointer, which is the loop's only stop. A root that already
// has children is refused before any child is relinked.
PCCTS_AST* PCCTS_AST::make(PCCTS_AST* root, ...) {
  if (root && root->down()) return nullptr;
  PCCTS_AST* first = nullptr;
  PCCTS_AST* last = nullptr;
  va_list args;
  va_start(args, root);
  while (PCCTS_AST* child = va_arg(args, PCCTS_AST*)) {
    if (last)
      last->setRight(child);
    else
      first = child;
    // A child may itself be a list, so the next one goes after its last node: a-b followed by c
    // gives a-b-c.
    last = child->tail();
  }
  va_end(args);
  if (!root) return first;
  root->setDown(first);
  return root;
}

PCCTS_AST* PCCTS_AST::deepCopy() {
  PCCTS_AST* copy = shallowCopy();
  if (down()) copy->setDown(down()->deepCopyBushy());
  return copy;
}

// Copies this node's subtree and every right sibling; siblings by a loop.
PCCTS_AST* PCCTS_AST::deepCopyBushy() {
  PCCTS_AST* head = nullptr;
  PCCTS_AST* last = nullptr;
  for (PCCTS_AST* n = this; n; n = n->right()) {
    PCCTS_AST* copy = n->shallowCopy();
    if (n->down()) copy->setDown(n->down()->deepCopyBushy());
    if (last)
      last->setRight(copy);
    else
      head = copy;
    last = copy;
  }
  return head;
}

void PCCTS_AST::addChild(PCCTS_AST* node) {
  if (!node) return;
  if (!down())
    setDown(node);
  else
    down()->tail()->setRight(node);
}

void PCCTS_AST::lisp(FILE* f) {
  for (PCCTS_AST* n = this; n; n = n->right()) {
    if (n->down()) std::fputs(" (", f);
    n->lisp_action(f);
    if (n->down()) {
      n->down()->lisp(f);
      std::fputs(" )", f);
    }
  }
}

int PCCTS_AST::match(PCCTS_AST* u) {
  if (!u) return 0;
  for (PCCTS_AST* t = this; t && u; t = t->right(), u = u->right()) {
    if (t->type() != u->type()) return 0;
    if (t->down()) {
      if (!u->down() || !t->down()->match(u->down())) return 0;
    }
  }
  return 1;
}

// Here u is the template. Where it has no children, whatever hangs below the tree node is
// accepted, while match returns 0 in that case.
int PCCTS_AST::match_partial(PCCTS_AST* t, PCCTS_AST* u) {
  if (!u) return 1;
  if (!t) return 0;
  for (; t && u; t = t->right(), u = u->right()) {
    if (t->type() != u->type()) return 0;
    if (t->down() && !match_partial(t->down(), u->down())) return 0;
  }
  return 1;
}

// The index falls from AST_FIND_STACK_SIZE: the first entry lands in slot 399, and at 0 all 400
// slots are taken.
void PCCTS_AST::_push(PCCTS_AST** stack, int* sp, PCCTS_AST* node) {
  if (*sp <= 0) panic("stack overflow");
  stack[--*sp] = node;
}

PCCTS_AST* PCCTS_AST::_pop(PCCTS_AST** stack, int* sp) {
  if (*sp >= AST_FIND_STACK_SIZE) panic("stack underflow");
  return stack[(*sp)++];
}

// The stack grows downwards from its top entry; a null entry at the bottom
// marks the end of the pending siblings of one search.
PCCTS_AST* PCCTS_AST::ast_find_all(PCCTS_AST* u, PCCTS_AST** cursor) {
  thread_local AstFindStack stack;
  return ast_find_all_on(u, cursor, stack);
}

PCCTS_AST* PCCTS_AST::ast_find_all_on(PCCTS_AST* u, PCCTS_AST** cursor, AstFindStack& stack) {
  if (!*cursor) return nullptr;
  // A cursor on the start node begins a new search and drops siblings left from an earlier one.
  // The null pushed here is popped last, which ends the walk.
  if (*cursor == this) {
    stack.top = AST_FIND_STACK_SIZE;
    _push(stack.entries, &stack.top, nullptr);
  }
  while (PCCTS_AST* sib = *cursor) {
    if (sib->down()) {
      // Preorder visits the children first, so the right sibling has to wait on the stack.
      if (sib->right()) _push(stack.entries, &stack.top, sib->right());
      *cursor = sib->down();
    } else if (sib->right()) {
      *cursor = sib->right();
    } else {
      *cursor = _pop(stack.entries, &stack.top);
    }
    // The cursor has already moved on, so the next call resumes behind this node, with its
    // children first.
    if (sib->type() == u->type() && match_partial(sib, u)) return sib;
  }
  return nullptr;
}

void PCCTS_AST::insert_after(PCCTS_AST* list) {
  if (!list) return;
  // The old right neighbour must be hooked to the list's end before setRight overwrites the link
  // to it.
  list->tail()->setRight(right());
  setRight(list);
}

void PCCTS_AST::append(PCCTS_AST* list) { tail()->setRight(list); }

PCCTS_AST* PCCTS_AST::tail() {
  PCCTS_AST* n = this;
  while (n->right()) n = n->right();
  return n;
}

PCCTS_AST* PCCTS_AST::bottom() {
  PCCTS_AST* n = this;
  while (n->down()) n = n->down();
  return n;
}

void PCCTS_AST::tfree() {
  PCCTS_AST* n = this;
  while (n) {
    // The sibling link is read before the delete, as the node is gone afterwards.
    PCCTS_AST* next = n->right();
    if (n->down()) n->down()->tfree();
    delete n;
    n = next;
  }
}

int PCCTS_AST::nsiblings() {
  int count = 0;
  for (PCCTS_AST* n = this; n; n = n->right()) ++count;
  return count;
}

// Counting starts at 1, which is this node itself; an index past the end of the list gives null.
PCCTS_AST* PCCTS_AST::sibling_index(int i) {
  if (i <= 0) panic("sibling_index: i<=0");
  PCCTS_AST* n = this;
  while (n && --i > 0) n = n->right();
  return n;
}

// From a-x-y-b this returns x-y and leaves a-b. If b does not follow a, nothing is changed.
PCCTS_AST* PCCTS_AST::cut_between(PCCTS_AST* a, PCCTS_AST* b) {
  if (!a || !b) return nullptr;
  PCCTS_AST* last = a;
  while (last->right() && last->right() != b) last = last->right();
  if (!last->right()) return nullptr;
  if (last == a) return nullptr;  // nothing strictly between a and b
  PCCTS_AST* between = a->right();
  last->setRight(nullptr);
  a->setRight(b);
  return between;
}

void PCCTS_AST::panic(const char* message) {
  zel::fatalError(1, "PCCTS_AST: %s\n", message);
}
