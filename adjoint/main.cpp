// Entry point: adjoint INPUT OUTPUT.
//
// The work runs on a thread with a large stack: the rules recurse into the
// children of a tree, and the reader admits trees up to MAX_TREE_DEPTH deep.
#include <pthread.h>

#include <cstdio>
#include <cstdlib>

#include "adjoint.h"

namespace {

// Room for the deepest tree the reader accepts, with a wide margin.
constexpr size_t WORK_STACK_BYTES = size_t{1} << 30;

struct Arguments {
  const char* input;
  const char* output;
};

void* run(void* data) {
  const Arguments* args = static_cast<const Arguments*>(data);
  Adjoint* adjoint = new Adjoint(args->input, args->output);
  ZEL* trees = adjoint->fromText();
  ZEL* blocks = adjoint->process(trees);
  adjoint->toText(blocks, nullptr);
  std::exit(0);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fputs("usage: adjoint INPUT OUTPUT\n", stderr);
    return 1;
  }
  Arguments args{argv[1], argv[2]};
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_t worker;
  if (pthread_attr_setstacksize(&attr, WORK_STACK_BYTES) != 0 ||
      pthread_create(&worker, &attr, run, &args) != 0) {
    run(&args);  // no large stack available: run on this one
  }
  pthread_join(worker, nullptr);
  return 0;
}
