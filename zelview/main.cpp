// Entry point: zelview [--tree] FILE.
//
// Reads FILE with the generator's reader (same messages, exit status 1 on bad
// input) and writes its C-like view, or with --tree its raw tree, on standard
// output. The file is only read. The work runs on a thread with a large
// stack, since the views recurse into the children of trees that the reader
// admits up to MAX_TREE_DEPTH levels deep.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>

#include <zel/large_stack.h>
#include <zel/module.h>
#include "view.h"

namespace {

const char* const USAGE = "usage: zelview [--tree] FILE";

// Lives until the process ends, like the trees it read.
Module* module = nullptr;

struct Arguments {
  const char* file = nullptr;
  bool tree = false;
};

void* run(void* data) {
  const Arguments* args = static_cast<const Arguments*>(data);
  // The module reports an input it cannot open exactly as the generator does.
  module = new Module(args->file, nullptr, nullptr);
  std::ifstream in(args->file, std::ios::in | std::ios::binary);
  if (!in.is_open()) {
    std::printf("Module error: cannot open %s for reading", args->file);
    std::fflush(stdout);
    std::exit(1);
  }
  static ZEL* trees = nullptr;
  trees = module->readTrees(in);
  std::ios::sync_with_stdio(false);
  if (args->tree)
    zelview::writeTree(std::cout, module->getBindingNode(), trees);
  else
    zelview::writeView(std::cout, module->getBindingNode(), trees);
  std::cout.flush();
  if (!std::cout) {
    std::fputs("zelview: cannot write the standard output\n", stderr);
    std::exit(1);
  }
  std::exit(0);
}

[[noreturn]] void usageError(const char* problem, const char* word) {
  if (problem)
    std::fprintf(stderr, "zelview: %s %s (%s)\n", problem, word, USAGE);
  else
    std::fprintf(stderr, "%s\n", USAGE);
  std::exit(1);
}

}  // namespace

int main(int argc, char** argv) {
  Arguments args;
  bool options = true;
  for (int i = 1; i < argc; ++i) {
    const char* word = argv[i];
    if (options && std::strcmp(word, "--") == 0) {
      options = false;
    } else if (options && std::strcmp(word, "--tree") == 0) {
      args.tree = true;
    } else if (options && (std::strcmp(word, "--help") == 0 || std::strcmp(word, "-h") == 0)) {
      std::printf("%s\n", USAGE);
      return 0;
    } else if (options && word[0] == '-' && word[1] != '\0') {
      usageError("unknown option", word);
    } else if (args.file) {
      usageError("unexpected argument", word);
    } else {
      args.file = word;
    }
  }
  if (!args.file) usageError(nullptr, nullptr);

  runWithLargeStack(run, &args);
  return 0;
}
