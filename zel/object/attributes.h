// Named text attributes of a tree node.
//
// An attribute is a name with a text value. A node's attribute list keeps the
// order in which attributes were last set: setting one removes the old record
// of that name first and appends the new one at the end, so the text form
// writes attributes in that order.
#pragma once

#include <atomic>
#include <cstring>

#include <zel/object/list.h>
#include <zel/object/object.h>

extern const char* const NAME_A;
extern const char* const VALUE_A;
extern const char* const CONST_A;
extern const char* const ICONST_A;
extern const char* const VARS_A;
extern const char* const TYPE_A;
extern const char* const ARITY_A;
extern const char* const NO_SIDE_EFFECT_A;
extern const char* const LINK_A;
extern const char* const REFERENCE_A;
extern const char* const A_VALUE;
extern const char* const A_ACTIVE;
extern const char* const A_GRAD;
extern const char* const A_HESS;
extern const char* const A_TAYLOR;

// The names of the system's own attributes are not copied: a record with
// one of them points at the one text of that name, which it never frees.
class Attr : public ZELString {
 public:
  Attr(const char* name, const char* value);
  ~Attr() override;
  int isA() const override { return ATTR_CLASS; }
  Object* copy() const override { return new Attr(text_, value_.text()); }
  const char* name() const { return text_; }
  ZELString& val() { return value_; }
  const ZELString& val() const { return value_; }
  // True when this record has the name given, compared in place.
  bool isNamed(const char* name) const { return text_ == name || std::strcmp(text_, name) == 0; }

 private:
  ZELString value_;
};

// Nodes made by shallowCopy share their source's list until one of them
// changes it (ZEL::ensureAttrs copies it then), so copying a tree copies no
// attributes; a count of the nodes holding a list says when it goes.
class AttrSystem : public ZELList {
 public:
  AttrSystem() : ZELList(0) {}
  AttrSystem(const AttrSystem& other) : ZELList(other) {}

  AttrSystem* share() {
    holders_.fetch_add(1, std::memory_order_relaxed);
    return this;
  }
  // Drops one holder; true when it was the last, and the list is to go.
  // A sole holder cannot be joined by another meanwhile (sharing takes a
  // holder), so it needs no atomic update.
  bool release() {
    return holders_.load(std::memory_order_acquire) == 1 || holders_.fetch_sub(1, std::memory_order_acq_rel) == 1;
  }
  bool isShared() const { return holders_.load(std::memory_order_acquire) > 1; }

  void addAttr(const char* name, int value);
  void addAttr(const char* name, double value);
  void addAttr(const char* name, const char* value);

  int exist(const char* name, int detach);
  void remove(const char* name);
  int get(const char* name, int* value, int detach);
  int get(const char* name, double* value, int detach);
  int get(const char* name, const char** value, int detach);

 private:
  // 64 bits: a list outside a statement arena that the arena's nodes share
  // is never released by them (the arena goes whole), so its count only
  // grows while a run lasts.
  std::atomic<long long> holders_{1};
  Attr* lookup(const char* name);
  // The first record named name, detached (and then owned by the caller)
  // when detach is set; null when there is none.
  Attr* take(const char* name, int detach);
};
