// Attribute records and the per-node attribute list; see attributes.h.
#include <zel/object/attributes.h>

#include <zel/support/number_text.h>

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

namespace {

// The system's own names, the most frequent first.
const char* const* knownNames() {
  static const char* const names[] = {NAME_A,   VALUE_A,  NO_SIDE_EFFECT_A, VARS_A,  TYPE_A,
                                      ARITY_A,  CONST_A,  ICONST_A,         LINK_A,  REFERENCE_A,
                                      A_VALUE,  A_ACTIVE, A_GRAD,           A_HESS,  A_TAYLOR,
                                      nullptr};
  return names;
}

// The shared text of name when it is one of the system's own names, else null.
const char* knownName(const char* name) {
  for (const char* const* k = knownNames(); *k; ++k)
    if (*k == name) return *k;
  for (const char* const* k = knownNames(); *k; ++k)
    if (std::strcmp(*k, name) == 0) return *k;
  return nullptr;
}

bool isKnownText(const char* text) {
  for (const char* const* k = knownNames(); *k; ++k)
    if (*k == text) return true;
  return false;
}

}  // namespace

Attr::Attr(const char* name, const char* value) : ZELString(nullptr), value_(value) {
  if (const char* known = name ? knownName(name) : nullptr)
    text_ = const_cast<char*>(known);  // never written: a name is read only
  else
    ZELString::operator=(name);
}

// A shared name is not the record's to free.
Attr::~Attr() {
  if (isKnownText(text_)) text_ = ZELString::empty;
}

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
// the attribute being replaced. When the record replaced is the last one,
// where the new one would go, its value is replaced in place.
void AttrSystem::addAttr(const char* name, const char* value) {
  if (Attr* old = take(name, 0)) {
    if (tail()->getData() == old) {
      old->val() = value;  // keeps its array when it is long enough; value may lie in it
      return;
    }
  }
  Attr* fresh = new Attr(name, value);
  delete take(name, 1);
  add(fresh);
}

// The first record of that name, compared in place: a lookup builds no key.
Attr* AttrSystem::take(const char* name, int detach) {
  Element* previous = nullptr;
  for (Element* e = head(); e; previous = e, e = e->getNext()) {
    Object* data = e->getData();
    if (data->isA() != ATTR_CLASS || !static_cast<Attr*>(data)->isNamed(name)) continue;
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
