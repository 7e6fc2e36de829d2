// A statement's ZEL trees (zel_trees.h).
#include "cfront/walk/zel_trees.h"

#include <utility>

namespace cfront {

int ZelTrees::leaf(std::string text) {
  ZelNode n;
  n.text = std::move(text);
  nodes_.push_back(std::move(n));
  return static_cast<int>(nodes_.size()) - 1;
}

int ZelTrees::node(const char* type, int a, int b) {
  ZelNode n;
  n.type = type;
  n.a = a;
  n.b = b;
  nodes_.push_back(std::move(n));
  return static_cast<int>(nodes_.size()) - 1;
}

std::string ZelTrees::text(int n) const {
  std::string out;
  write(n, out);
  return out;
}

void ZelTrees::write(int n, std::string& out) const {
  const ZelNode& z = nodes_[n];
  if (!z.type) {
    out += z.text;
    return;
  }
  out += "[ ";
  out += z.type;
  out += ' ';
  write(z.a, out);
  if (z.b >= 0) {
    out += ' ';
    write(z.b, out);
  }
  out += " ]";
}

}  // namespace cfront
