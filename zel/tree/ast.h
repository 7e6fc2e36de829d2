// The abstract tree-node interface and its toolkit.
//
// A node has a first child, a next sibling and a type code; the implementing
// class (the ZEL node) supplies the links. A "list" is a node together with
// the nodes reachable through next-sibling links. Walks along siblings are
// loops, so a list of millions of nodes never deepens the stack; only the
// descent into children recurses.
#pragma once

#include <cstddef>
#include <cstdio>

#include <zel/object/object.h>

class PCCTS_AST : public Object {
 public:
  virtual PCCTS_AST* deepCopyBushy();
  virtual PCCTS_AST* right() = 0;
  virtual PCCTS_AST* down() = 0;
  virtual void setRight(PCCTS_AST* node) = 0;
  virtual void setDown(PCCTS_AST* node) = 0;
  virtual int type() const { return 0; }
  virtual void setType(int) {}
  virtual PCCTS_AST* shallowCopy() { return nullptr; }
  virtual PCCTS_AST* deepCopy();
  virtual void addChild(PCCTS_AST* node);
  virtual void lisp_action(FILE*) {}
  virtual void lisp(FILE* f);
  // The next node at or below *cursor that matches templ, in preorder; a
  // search starts with *cursor == this. The pending right siblings are kept
  // on the calling thread's own stack, so one search at a time per thread;
  // ast_find_all_on keeps them on the caller's, for searches side by side.
  virtual PCCTS_AST* ast_find_all(PCCTS_AST* templ, PCCTS_AST** cursor);
  PCCTS_AST* ast_find_all_on(PCCTS_AST* templ, PCCTS_AST** cursor, struct AstFindStack& stack);
  virtual int match(PCCTS_AST* templ);
  virtual void insert_after(PCCTS_AST* list);
  virtual void append(PCCTS_AST* list);
  virtual PCCTS_AST* tail();
  virtual PCCTS_AST* bottom();
  virtual void tfree();
  virtual int nsiblings();
  virtual PCCTS_AST* sibling_index(int i);
  [[noreturn]] virtual void panic(const char* message);

  // root, children..., nullptr. Returns root, or the joined children when
  // root is null, or null when root already has children.
  static PCCTS_AST* make(PCCTS_AST* root, ...);
  // The same for the usual short lists ending in a literal nullptr, without
  // walking a variable argument list.
  static PCCTS_AST* make(PCCTS_AST* root, std::nullptr_t) { return join(root, nullptr, 0); }
  static PCCTS_AST* make(PCCTS_AST* root, PCCTS_AST* a, std::nullptr_t) {
    PCCTS_AST* c[] = {a};
    return join(root, c, 1);
  }
  static PCCTS_AST* make(PCCTS_AST* root, PCCTS_AST* a, PCCTS_AST* b, std::nullptr_t) {
    PCCTS_AST* c[] = {a, b};
    return join(root, c, 2);
  }
  static PCCTS_AST* make(PCCTS_AST* root, PCCTS_AST* a, PCCTS_AST* b, PCCTS_AST* d, std::nullptr_t) {
    PCCTS_AST* c[] = {a, b, d};
    return join(root, c, 3);
  }
  static PCCTS_AST* cut_between(PCCTS_AST* a, PCCTS_AST* b);

  int match_partial(PCCTS_AST* t, PCCTS_AST* u);

  // Template scanner: "#( 8 %1:. #(%2:17 .) )" and one PCCTS_AST** per label.
  int ast_scan(const char* templ, ...);

 private:
  // make over count children, up to the first null one.
  static PCCTS_AST* join(PCCTS_AST* root, PCCTS_AST* const* children, int count);
  void _push(PCCTS_AST** stack, int* sp, PCCTS_AST* node);
  PCCTS_AST* _pop(PCCTS_AST** stack, int* sp);
};

// Size of the stack of pending right siblings of one ast_find_all search.
constexpr int AST_FIND_STACK_SIZE = 400;

struct AstFindStack {
  PCCTS_AST* entries[AST_FIND_STACK_SIZE];
  int top = -1;  // -1: the stack has not been started
};
