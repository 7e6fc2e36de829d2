// The ZEL trees of one statement under construction: nodes by number, a
// leaf holding its text, written out once when the statement is complete,
// so that an expression of many operators stays linear to build.
#pragma once

#include <string>
#include <vector>

namespace cfront {

class ZelTrees {
 public:
  // A leaf of finished text ("[ VAR_T [+ NAME_A = x +] ]"); its number.
  int leaf(std::string text);
  // A node of type with one or two children; its number.
  int node(const char* type, int a, int b = -1);
  // The tree of node n as one line.
  std::string text(int n) const;

 private:
  struct ZelNode {
    const char* type = nullptr;  // nullptr: a leaf, whose text is text
    std::string text;
    int a = -1, b = -1;
  };
  void write(int n, std::string& out) const;
  std::vector<ZelNode> nodes_;
};

}  // namespace cfront
