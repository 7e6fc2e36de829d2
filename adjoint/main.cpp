// Entry point: adjoint INPUT OUTPUT.
//
// The work runs on a thread with a large stack (as do the worker threads of
// Adjoint::run): the rules recurse into the children of a tree, and the
// reader admits trees up to MAX_TREE_DEPTH deep.
#include <cstdio>
#include <cstdlib>

#include "adjoint.h"
#include <zel/large_stack.h>

namespace {

struct Arguments {
  const char* input;
  const char* output;
};

void* run(void* data) {
  const Arguments* args = static_cast<const Arguments*>(data);
  Adjoint* adjoint = new Adjoint(args->input, args->output);
  adjoint->run();
  std::exit(0);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fputs("usage: adjoint INPUT OUTPUT\n", stderr);
    return 1;
  }
  Arguments args{argv[1], argv[2]};
  runWithLargeStack(run, &args);
  return 0;
}
