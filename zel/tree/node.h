// The tree node of the intermediate form.
//
// A ZEL node carries a type code, a first child and a next sibling, a flag
// word, an owned attribute list and a hook for its users. It owns neither its
// children nor its siblings: a copy made by the copy constructor shares both
// links with its source and duplicates only the attributes; a shallowCopy
// has neither link and shares the attributes until either node changes them.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>

#include <zel/tree/ast.h>
#include <zel/object/attributes.h>
#include <zel/tree/node_types.h>

// Child operations and identity by type code between the interface and ZEL.
class ASTObject : public PCCTS_AST {
 public:
  int hashValue() const override { return type(); }
  int isEquiv(const Object* other) const override;
  void insertFirstChild(PCCTS_AST* child);
  void addLastChild(PCCTS_AST* child);
  void detachChild(PCCTS_AST* child);
};

// Takes text a writer has gathered (usually emptying it).
class TextSpill {
 public:
  virtual ~TextSpill() = default;
  virtual void spill(std::string& text) = 0;
};

class ZEL : public ASTObject {
 public:
  explicit ZEL(int type = 0, void* hook = nullptr) : type_(type), hook_(hook) {}
  ZEL(const ZEL& other);
  ZEL& operator=(const ZEL&) = delete;
  ~ZEL() override;

  int isA() const override { return ZEL_CLASS; }
  Object* copy() const override { return new ZEL(*this); }
  PCCTS_AST* right() override { return right_; }
  PCCTS_AST* down() override { return down_; }
  void setRight(PCCTS_AST* node) override { right_ = node; }
  void setDown(PCCTS_AST* node) override { down_ = node; }
  int type() const override { return type_; }
  void setType(int type) override { type_ = type; }
  PCCTS_AST* shallowCopy() override;
  // The toolkit's walks over links, without a virtual call per link: the
  // nodes of a ZEL tree are all ZEL nodes (d() and r() rely on it too).
  PCCTS_AST* tail() override;
  void tfree() override;
  [[noreturn]] void panic(const char* message) override;

  ZEL* d() { return static_cast<ZEL*>(down_); }
  ZEL* r() { return static_cast<ZEL*>(right_); }
  ZEL* lhs();
  ZEL* rhs();
  int isArithOp() const;
  int isConstNode() const;
  void replaceTree(ZEL* other);
  // This node's attributes become other's, shared until either changes them.
  void shareAttrs(const ZEL& other);

  const char* getAttr(const char* name) const;
  int getAttr(const char* name, int* value) const;
  int getAttr(const char* name, double* value) const;
  int getAttr(const char* name, const char** value) const;
  void addAttr(const char* name, int value);
  void addAttr(const char* name, double value);
  void addAttr(const char* name, const char* value);
  void appendAttr(const char* name, const char* value, char separator);
  void removeAttr(const char* name);
  void removeAllAttrs();
  int isAttr(const char* name) const;
  ContainerIterator* initAttrIterator() const;
  const AttrSystem* attrs() const { return attrs_; }

  void* getHook() const { return hook_; }
  void setHook(void* hook) { hook_ = hook; }

  void setFlag(int i) { flags_ |= bit(i); }
  void clearFlag(int i) { flags_ &= ~bit(i); }
  int getFlag(int i) const { return static_cast<int>(flags_ & bit(i)); }
  void clearAllFlags() { flags_ = 0; }

  // Writes this node and its descendants, not its siblings, in the text form.
  void ZEL2Text(std::ostream& out, int version);
  // The same text, appended to out; spill, when given, may take the text
  // from out as it grows.
  void appendText(std::string& out, int version, TextSpill* spill = nullptr);
  // The same tree in the one-line form with one blank between its words,
  // "[ VAL_T [ VAR_T [+ NAME_A = x +] ] ]", as the C front end writes its
  // statements for the generator; appended to out.
  void appendLine(std::string& out);

 private:
  static uint32_t bit(int i) { return uint32_t{1} << (static_cast<unsigned>(i) % 32); }
  AttrSystem& ensureAttrs();

  PCCTS_AST* right_ = nullptr;
  PCCTS_AST* down_ = nullptr;
  int type_;
  uint32_t flags_ = 0;
  AttrSystem* attrs_ = nullptr;
  void* hook_;
};

// Appends list (with its siblings) to the chain that runs from head to
// tail, in constant time for a single node or when the list's last node is
// given; tail moves to the chain's end.
inline void linkSiblings(ZEL*& head, ZEL*& tail, ZEL* list, ZEL* listTail) {
  if (!list) return;
  if (tail)
    tail->setRight(list);
  else
    head = list;
  tail = listTail;
}
inline void linkSiblings(ZEL*& head, ZEL*& tail, ZEL* list) {
  if (list) linkSiblings(head, tail, list, static_cast<ZEL*>(list->tail()));
}
