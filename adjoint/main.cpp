// Entry point: adjoint INPUT OUTPUT, or adjoint --help | --version.
//
// Arguments after OUTPUT are ignored. The work runs on a thread with a large
// stack (as do the worker threads of Adjoint::run): the rules recurse into
// the children of a tree, and the reader admits trees up to MAX_TREE_DEPTH
// deep.
#include <cstdio>
#include <cstring>

#include "adjoint.h"
#include <zel/arena.h>
#include <zel/fatal.h>
#include <zel/large_stack.h>

namespace {

const char* const USAGE = "usage: adjoint INPUT OUTPUT\n";

const char* const HELP =
    "Reads the ZEL trees of INPUT and writes to OUTPUT the return bindings and,\n"
    "for every assignment and intrinsic statement, a block of derivative code.\n"
    "The options come from the bindings tree of INPUT (GRAD_MAX, GRAD_INLINE,\n"
    "GRAD_CALL_PARAMS, ...); see adjoint(1).\n"
    "\n"
    "  --help     print this help and exit\n"
    "  --version  print the version and exit\n";

// Ends --help and --version: status 0 once the text is written.
int finishWriting() {
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return 0;
  zel::fatalError(1, "adjoint: cannot write the standard output\n");
}

struct Arguments {
  const char* input;
  const char* output;
};

void* run(void* data) {
  const Arguments* args = static_cast<const Arguments*>(data);
  Adjoint* adjoint = new Adjoint(args->input, args->output);
  adjoint->run();
  zel::exitProcess(0);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 2 && std::strcmp(argv[1], "--help") == 0) {
    std::fputs(USAGE, stdout);
    std::fputs(HELP, stdout);
    return finishWriting();
  }
  if (argc >= 2 && std::strcmp(argv[1], "--version") == 0) {
    std::puts("adjoint " ADJOINT_VERSION);
    return finishWriting();
  }
  if (argc < 3) zel::fatalError(1, "%s", USAGE);
  zel::fixHeapThresholds();
  Arguments args{argv[1], argv[2]};
  zel::endRunOnOutOfMemory("adjoint");
  runWithLargeStack(run, &args);
  return 0;
}
