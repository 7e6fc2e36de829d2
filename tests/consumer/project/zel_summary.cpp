// zel_summary FILE: reads a ZEL file with the zel library, as the stage
// after the generator would, and prints the AD_HEADER binding and one line
// per top-level tree: its node type, its number of children and, when it
// has one, its VARS_A list.
#include <zel/module/module.h>

#include <fstream>
#include <iostream>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: zel_summary FILE\n";
    return 1;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::cerr << "zel_summary: cannot open " << argv[1] << '\n';
    return 1;
  }
  Module module(nullptr, nullptr, nullptr);
  ZEL* trees = module.readTrees(in);
  const char* header = nullptr;
  if (module.getBinding(AD_HEADER, &header)) std::cout << "AD_HEADER " << header << '\n';
  for (ZEL* tree = trees; tree; tree = tree->r()) {
    int children = 0;
    for (ZEL* child = tree->d(); child; child = child->r()) ++children;
    std::cout << type2Name(tree->type()) << ' ' << children;
    if (const char* vars = tree->getAttr(VARS_A)) std::cout << ' ' << vars;
    std::cout << '\n';
  }
  return 0;
}
