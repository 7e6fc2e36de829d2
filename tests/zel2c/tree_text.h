// Hand-made trees for the tests of zel2c, written in the ZEL text form and
// read with the library's reader, so that a case shows its tree as the
// generator would write it.
#pragma once

#include <memory>
#include <string>

#include <zel/tree/node.h>
#include <zel/tree/text_reader.h>

namespace zel2ctest {

struct TreeDeleter {
  void operator()(ZEL* tree) const {
    if (tree) tree->tfree();
  }
};
using Tree = std::unique_ptr<ZEL, TreeDeleter>;

// The first tree of text ("[ STMTS_T ... ]").
inline Tree treeOf(const std::string& text) {
  static const ZEL prototype(0);
  const char* p = text.data();
  const char* end = p + text.size();
  std::string opening;
  if (!readWord(p, end, opening)) return Tree();
  return Tree(text2ZEL(p, end, prototype));
}

}  // namespace zel2ctest
