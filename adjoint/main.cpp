// Entry point: adjoint [OPTIONS] INPUT OUTPUT, or adjoint --help | --version.
//
// The options come before INPUT ("--" ends them); arguments after OUTPUT
// are ignored. "-" as INPUT reads standard input, as OUTPUT writes standard
// output. The work runs on a thread with a large stack (as do the worker
// threads of Adjoint::run): the rules recurse into the children of a tree,
// and the reader admits trees up to MAX_TREE_DEPTH deep.
#include <cstdio>
#include <cstring>
#include <string>

#include "adjoint.h"
#include "command_line.h"
#include <zel/support/arena.h>
#include <zel/support/fatal.h>
#include <zel/support/large_stack.h>
#include <zel/support/message_form.h>

namespace {

const char* const USAGE = "usage: adjoint INPUT OUTPUT\n";

const char* const HELP =
    "Reads the ZEL trees of INPUT and writes to OUTPUT the return bindings and,\n"
    "for every assignment and intrinsic statement, a block of derivative code.\n"
    "The options come from the bindings tree of INPUT (GRAD_MAX, GRAD_INLINE,\n"
    "GRAD_CALL_PARAMS, ...); see adjoint(1).\n"
    "\n"
    "  --help     print this help and exit\n"
    "  --version  print the version and exit\n"
    "\n"
    "Options before INPUT (-- ends them; - as INPUT or OUTPUT is standard input\n"
    "or output):\n"
    "  --strict              fail (exit 1; OUTPUT emptied, standard output keeps\n"
    "                        what was written) when a statement is left out, the\n"
    "                        last tree is cut off, or a warning is given\n"
    "  --messages=located    every message on standard error as\n"
    "                        adjoint: FILE:LINE:COL: error: TEXT\n"
    "  --messages=classic    the messages of earlier versions (the default)\n"
    "  --set KEY=VALUE       set a binding as if the bindings tree of INPUT held it\n"
    "  -h                    the same as --help\n";

// Ends --help and --version: status 0 once the text is written.
int finishWriting() {
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return 0;
  if (zel::locatedMessages())
    zel::fatalLine(zel::locatedLine(zel::Severity::Error, zel::Place(), "cannot write the standard output"));
  zel::fatalError(1, "adjoint: cannot write the standard output\n");
}

struct Arguments {
  const char* input;
  const char* output;
  RunOptions options;
};

void* run(void* data) {
  const Arguments* args = static_cast<const Arguments*>(data);
  Adjoint* adjoint = new Adjoint(args->input, args->output);
  adjoint->run(args->options);
  zel::exitProcess(0);
}

}  // namespace

int main(int argc, char** argv) {
  zel::setProgramName("adjoint");
  CommandLine line = parseCommandLine(argc, argv);
  zel::setMessageForm(line.form);
  if (line.action == CommandLine::HELP) {
    std::fputs(USAGE, stdout);
    std::fputs(HELP, stdout);
    return finishWriting();
  }
  if (line.action == CommandLine::VERSION) {
    std::puts("adjoint " ADJOINT_VERSION);
    return finishWriting();
  }
  if (!line.problem.empty()) {
    if (zel::locatedMessages())
      zel::fatalLine(zel::locatedLine(zel::Severity::Error, zel::Place(), line.problem + " (" + USAGE_LINE + ")"));
    zel::fatalLine("adjoint: " + line.problem + " (" + USAGE_LINE + ")\n");
  }
  if (!line.output) zel::fatalError(1, "%s", USAGE);
  zel::setInputName(line.input);
  // Standard output carries the output: the messages that classic puts
  // there go to standard error.
  if (std::strcmp(line.output, "-") == 0) zel::moduleMessagesToStandardError(true);
  zel::fixHeapThresholds();
  Arguments args{line.input, line.output, line.options};
  zel::endRunOnOutOfMemory("adjoint");
  runWithLargeStack(run, &args);
  return 0;
}
