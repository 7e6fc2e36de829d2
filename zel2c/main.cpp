// Entry point: zel2c SOURCE.c GENERATED.zel OUTPUT.c --plan FILE, or
// zel2c --help | --version.
//
// Every failure is one line on standard error (the reader's messages for
// text that is not ZEL, "zel2c: ..." for the rest) and exit status 1, and
// leaves no OUTPUT.c behind. The work runs on a thread with a large stack,
// since the printer recurses into trees as deep as the reader admits.
#include <cstdio>
#include <cstring>
#include <iostream>
#include <new>
#include <string>

#include <zel/support/fatal.h>
#include <zel/support/large_stack.h>
#include <zel/support/whole_file.h>
#include "cfront/chain_failure.h"
#include "translate.h"

namespace {

const char* const USAGE = "usage: zel2c SOURCE.c GENERATED.zel OUTPUT.c --plan FILE";

const char* const HELP =
    "Writes OUTPUT.c, the derivative functions F_d of the C file SOURCE.c (F_b\n"
    "when c2zel ran with --reverse), from GENERATED.zel, the generator's blocks\n"
    "for the statements c2zel took from it:\n"
    "\n"
    "  c2zel SOURCE.c STATEMENTS.zel [options] --plan PLAN\n"
    "  adjoint STATEMENTS.zel GENERATED.zel\n"
    "  zel2c SOURCE.c GENERATED.zel OUTPUT.c --plan PLAN\n"
    "\n"
    "SOURCE.c must be the file c2zel read. OUTPUT.c compiles with the folder of\n"
    "the run-time library's header ad_adj.h as its include path.\n"
    "\n"
    "  --plan FILE  the plan of SOURCE.c that c2zel --plan FILE wrote beside the\n"
    "               statements GENERATED.zel was made from (needed); a FILE made\n"
    "               from another SOURCE.c or for other statements is refused\n"
    "  --help       print this help and exit\n"
    "  --version    print the version and exit\n";

struct Run {
  zel2c::Paths paths;
  int status = 1;
  cfront::ChainFailure failure;  // when status is 1
};

// Where a failure inside the zel library (text that is not ZEL) leaves no
// output file behind either: the library prints its message and ends the
// process itself, as it does in the generator.
std::string outputOnFailure;
void removeOutputOnFailure() { zel::removeStaleOutput(outputOnFailure); }

void* work(void* data) {
  Run* run = static_cast<Run*>(data);
  try {
    zel2c::translate(run->paths);
    run->status = 0;
  } catch (const cfront::ChainFailure& failure) {
    run->failure = failure;
  } catch (const std::bad_alloc&) {
    run->failure = cfront::ChainFailure("out of memory");
  }
  return nullptr;
}

cfront::ChainFailure usageError(const char* problem, const char* word) {
  return cfront::ChainFailure(std::string(problem) + " " + word + " (" + USAGE + ")");
}

[[noreturn]] void finishWriting() {
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) zel::fatalError(1, "zel2c: cannot write the standard output\n");
  zel::exitProcess(0);
}

// The three files and the plan file of the command line, false when there
// are fewer files; --help and --version are answered here. Throws the usage
// error.
bool readCommandLine(int argc, char** argv, zel2c::Paths& paths) {
  const char* files[3] = {};
  int count = 0;
  const char* plan = nullptr;
  bool options = true;
  for (int i = 1; i < argc; ++i) {
    const char* word = argv[i];
    if (options && std::strcmp(word, "--") == 0) {
      options = false;
    } else if (options && (std::strcmp(word, "--help") == 0 || std::strcmp(word, "-h") == 0)) {
      std::printf("%s\n%s", USAGE, HELP);
      finishWriting();
    } else if (options && std::strcmp(word, "--version") == 0) {
      std::puts("zel2c " ADJOINT_VERSION);
      finishWriting();
    } else if (options && std::strcmp(word, "--plan") == 0) {
      if (i + 1 == argc || argv[i + 1][0] == '\0') throw usageError("a file name must follow", word);
      plan = argv[++i];
    } else if (options && std::strncmp(word, "--plan=", 7) == 0) {
      if (word[7] == '\0') throw usageError("a file name must follow", "--plan");
      plan = word + 7;
    } else if (options && word[0] == '-' && word[1] != '\0') {
      throw usageError("unknown option", word);
    } else if (count == 3) {
      throw usageError("unexpected argument", word);
    } else {
      files[count++] = word;
    }
  }
  if (count != 3) return false;
  if (!plan) throw cfront::ChainFailure("no plan file: run c2zel with --plan FILE and give zel2c the same --plan FILE");
  paths = zel2c::Paths{files[0], files[1], files[2], plan};
  return true;
}

// Throws when OUTPUT would overwrite one of the inputs.
void checkOutputIsNoInput(const zel2c::Paths& paths) {
  for (const std::string& input : {paths.source, paths.generated, paths.plan})
    if (zel::sameFile(input, paths.output))
      throw cfront::ChainFailure("the output " + paths.output + " is the input " + input + " itself");
}

// The one place a failure of zel2c is printed; no OUTPUT.c is left then.
int failed(const cfront::ChainFailure& failure, const std::string& output) {
  std::fflush(stdout);
  std::cerr << cfront::failureLine("zel2c", failure) << '\n';
  std::cerr.flush();
  if (!output.empty()) zel::removeStaleOutput(output);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  Run run;
  try {
    if (!readCommandLine(argc, argv, run.paths)) {
      std::fprintf(stderr, "%s\n", USAGE);
      return 1;
    }
    checkOutputIsNoInput(run.paths);
  } catch (const cfront::ChainFailure& failure) {
    return failed(failure, "");
  }
  outputOnFailure = run.paths.output;
  zel::setFailureCleanup(removeOutputOnFailure);
  runWithLargeStack(work, &run);
  return run.status == 0 ? 0 : failed(run.failure, run.paths.output);
}
