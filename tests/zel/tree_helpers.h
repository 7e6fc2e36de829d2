// Helpers shared by the tree tests: a pool that owns every node a test makes
// (nodes own neither children nor siblings, so someone has to free them) and
// compact descriptions of trees for comparisons.
#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <zel/tree/node.h>

class NodePool {
 public:
  // A new node of the given type with the given nodes as its children.
  ZEL* node(int type, std::initializer_list<ZEL*> children = {}) {
    owned_.push_back(std::make_unique<ZEL>(type));
    ZEL* n = owned_.back().get();
    for (ZEL* child : children) n->addLastChild(child);
    return n;
  }

  // Takes over a list made by the code under test: every node, its subtree
  // and its right siblings.
  void adopt(PCCTS_AST* list) {
    for (PCCTS_AST* n = list; n; n = n->right()) {
      adopt(n->down());
      owned_.emplace_back(static_cast<ZEL*>(n));
    }
  }

 private:
  std::vector<std::unique_ptr<ZEL>> owned_;
};

// Type codes of a list, children in parentheses: "10(32 34) 7".
inline std::string outline(PCCTS_AST* list) {
  std::string out;
  for (PCCTS_AST* n = list; n; n = n->right()) {
    if (!out.empty()) out += ' ';
    out += std::to_string(n->type());
    if (n->down()) out += "(" + outline(n->down()) + ")";
  }
  return out;
}

// Attributes of a node in list order as (name, value) pairs.
inline std::vector<std::pair<std::string, std::string>> attrsOf(const ZEL* node) {
  std::vector<std::pair<std::string, std::string>> out;
  if (!node->attrs()) return out;
  for (Element* e = node->attrs()->head(); e; e = e->getNext()) {
    const Attr* a = static_cast<const Attr*>(e->getData());
    out.emplace_back(a->name(), a->val().text());
  }
  return out;
}

// Everything the text form carries of a tree: types, attributes in order
// (length-prefixed, so any value text is unambiguous) and children.
inline std::string fullShape(PCCTS_AST* list) {
  std::string out;
  for (PCCTS_AST* n = list; n; n = n->right()) {
    out += std::to_string(n->type()) + "{";
    for (const auto& [name, value] : attrsOf(static_cast<ZEL*>(n)))
      out += std::to_string(name.size()) + ":" + name + "=" + std::to_string(value.size()) + ":" +
             value + ";";
    out += "}";
    if (n->down()) out += "(" + fullShape(n->down()) + ")";
    out += " ";
  }
  return out;
}
