// A statement's ZEL trees (zel_trees.h).
#include "cfront/walk/zel_trees.h"

#include <zel/object/attributes.h>
#include <zel/tree/node_types.h>
#include <zel/tree/text_reader.h>

#include "cfront/chain_failure.h"

namespace cfront {

ZEL* ZelTrees::var(const std::string& name) {
  ZEL* n = new ZEL(VAR_T);
  n->addAttr(NAME_A, name.c_str());
  return n;
}

ZEL* ZelTrees::val(const std::string& name) { return node(VAL_T, var(name)); }

ZEL* ZelTrees::constant(const std::string& text) {
  ZEL* n = new ZEL(CONST_T);
  n->addAttr(VALUE_A, text.c_str());
  return n;
}

// The child a must not be null, since its right link is set even when b is absent; b may be null,
// which leaves a as the only child.
ZEL* ZelTrees::node(int type, ZEL* a, ZEL* b) {
  ZEL* n = new ZEL(type);
  n->setDown(a);
  a->setRight(b);
  return n;
}

ZEL* ZelTrees::intrinsic(const char* function, ZEL* value, const std::vector<ZEL*>& arguments,
                         const std::vector<ZEL*>& partials) {
  ZEL* n = new ZEL(INTRINSIC_T);
  // Only the arguments are counted, which marks where the partials begin in the shared list: two
  // arguments and two partials give ARITY_A = 2 over four children.
  n->addAttr(ARITY_A, std::to_string(arguments.size()).c_str());
  ZEL* name = new ZEL(NAME_T);
  name->addAttr(NAME_A, function);
  ZEL* list = new ZEL(LIST_T);
  ZEL* head = nullptr;
  ZEL* tail = nullptr;
  for (ZEL* a : arguments) linkSiblings(head, tail, a, a);
  for (ZEL* p : partials) linkSiblings(head, tail, p, p);
  // With both vectors empty, head is still null here and LIST_T gets no child.
  list->setDown(head);
  n->setDown(name);
  name->setRight(value);
  // The list hangs off value's right link, so value must be non-null and not already a sibling in
  // another tree.
  value->setRight(list);
  return n;
}

std::string ZelTrees::text(ZEL* tree) {
  std::string out;
  tree->appendLine(out);
  return out;
}

void checkAttributeText(const std::string& text, std::size_t at) {
  // Only the adjacent pair is refused; a[i+1] passes.
  if (text.find("+]") != std::string::npos)
    refuse(at, "the text '" + text + "' holds \"+]\", which a ZEL attribute cannot hold");
}

void checkAttributeLength(const char* name, const std::string& value, std::size_t at) {
  std::size_t room = attributeValueRoom(name);
  // A value of exactly room characters is accepted.
  if (value.size() > room)
    refuse(at, "a name or passive expression of more than " + std::to_string(room) + " characters");
}

}  // namespace cfront
