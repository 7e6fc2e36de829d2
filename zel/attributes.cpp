// Attribute records and the per-node attribute list; see attributes.h.
#include "attributes.h"

#include "number_text.h"

#include <cstdlib>
#include <cstring>

const char* const NAME_A = "NAME_A";
const char* const VALUE_A = "VALUE_A";
const char* const CONST_A = "CONST_A";
const char* const ICONST_A = "ICONST_A";
const char* const VARS_A = "VARS_A";
const char* const TYPE_A = "TYPE_A";
const char* const ARITY_A = "ARITY_A";
const char* const NO_SIDE_EFFECT_A = "NO_SIDE_EFFECT_A";
const char* const LINK_A = "LINK_A";
const char* const REFERENCE_A = "REFERENCE_A";
const char* const A_VALUE = "A_VALUE";
const char* const A_ACTIVE = "A_ACTIVE";
const char* const A_GRAD = "A_GRAD";
const char* const A_HESS = "A_HESS";
const char* const A_TAYLOR = "A_TAYLOR";

void AttrSystem::addAttr(const char* name, int value) {
  char buf[100];
  formatInt(buf, value);
  addAttr(name, buf);
}

void AttrSystem::addAttr(const char* name, double value) {
  char buf[100];
  formatDouble(buf, value);
  addAttr(name, buf);
}

// The new record is built before the old one goes, so value may point into
// the attribute being replaced.
void AttrSystem::addAttr(const char* name, const char* value) {
  Attr* fresh = new Attr(name, value);
  delete take(name, 1);
  add(fresh);
}

// The first record of that name, compared in place: a lookup builds no key.
Attr* AttrSystem::take(const char* name, int detach) {
  Element* previous = nullptr;
  for (Element* e = head(); e; previous = e, e = e->getNext()) {
    Object* data = e->getData();
    if (data->isA() != ATTR_CLASS || std::strcmp(static_cast<Attr*>(data)->name(), name) != 0) continue;
    if (!detach) return static_cast<Attr*>(data);
    return static_cast<Attr*>(unlinkAfter(previous));
  }
  return nullptr;
}

Attr* AttrSystem::lookup(const char* name) { return take(name, 0); }

int AttrSystem::exist(const char* name, int detach) {
  Attr* found = take(name, detach);
  if (found && detach) delete found;
  return found != nullptr;
}

void AttrSystem::remove(const char* name) { delete take(name, 1); }

// The text stays owned by the record, so a text lookup never detaches it:
// the returned pointer would otherwise refer to freed memory.
int AttrSystem::get(const char* name, const char** value, int /*detach*/) {
  Attr* found = lookup(name);
  if (!found) return 0;
  *value = found->val().text();
  return 1;
}

int AttrSystem::get(const char* name, int* value, int detach) {
  const char* text;
  if (!get(name, &text, 0)) return 0;
  *value = textToInt(text);
  if (detach) remove(name);
  return 1;
}

int AttrSystem::get(const char* name, double* value, int detach) {
  const char* text;
  if (!get(name, &text, 0)) return 0;
  *value = textToDouble(text);
  if (detach) remove(name);
  return 1;
}
