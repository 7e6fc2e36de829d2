// Entry point: zelcheck [--seed N] [--points N] [--program]
// [--messages=located|classic] INPUT GENERATED, or zelcheck --help | --version.
//
// Checks the derivative code in GENERATED against the statements of INPUT
// numerically and prints one line per finding and a summary line on
// standard output; exit status 0 when nothing differs, 1 otherwise. The
// files are only read; either of them, not both, may be - for standard
// input. The work runs on a thread with a large stack, since
// the checks recurse into the children of trees that the reader admits up
// to MAX_TREE_DEPTH levels deep.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <zel/support/fatal.h>
#include <zel/support/large_stack.h>
#include <zel/support/message_form.h>
#include "checker.h"

namespace {

const char* const USAGE = "usage: zelcheck [--seed N] [--points N] [--program] INPUT GENERATED";

const char* const HELP =
    "Checks generated derivative code numerically, statement by statement.\n"
    "\n"
    "  INPUT      the statements, as given to the generator\n"
    "  GENERATED  the generator's output for them (or a later stage's)\n"
    "             - as either of them (not both) reads standard input\n"
    "\n"
    "  --seed N     seed of the random points (default 1)\n"
    "  --points N   random points per statement, 1 to 1000 (default 3)\n"
    "  --program    run all blocks in order on one state per point, against a\n"
    "               dual-number run of the whole statement sequence\n"
    "  --messages=located  every message on standard error as\n"
    "               zelcheck: FILE:LINE: error: TEXT\n"
    "  --messages=classic  the messages of earlier versions (the default)\n"
    "  --help, -h   this text\n"
    "  --version    print the version and exit\n"
    "\n"
    "Prints one line per statement that differs or is not checked, then\n"
    "\"N statements: A agree, D differ, S not checked\". Exit status 0 when\n"
    "nothing differs, 1 when something does or the files cannot be checked.\n";

struct Arguments {
  const char* input = nullptr;
  const char* generated = nullptr;
  zelcheck::CheckOptions options;
  zelcheck::CheckResult result;
};

void* run(void* data) {
  Arguments* args = static_cast<Arguments*>(data);
  args->result = zelcheck::checkFiles(args->input, args->generated, args->options);
  return nullptr;
}

[[noreturn]] void usageError(const std::string& problem) {
  std::string text = problem.empty() ? USAGE : problem + " (" + USAGE + ")";
  if (zel::locatedMessages())
    std::fputs(zel::locatedLine(zel::Severity::Error, zel::Place(), text).c_str(), stderr);
  else if (problem.empty())
    std::fprintf(stderr, "%s\n", USAGE);
  else
    std::fprintf(stderr, "zelcheck: %s\n", text.c_str());
  std::exit(1);
}

// Ends --help and --version: status 0 once the text is written.
[[noreturn]] void finishWriting() {
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::fputs(zel::locatedMessages() ? "zelcheck: error: cannot write the standard output\n"
                                      : "zelcheck: cannot write the standard output\n",
               stderr);
    std::exit(1);
  }
  std::exit(0);
}

// A decimal number from low to high, the whole word.
unsigned long long number(const char* option, const char* word, unsigned long long low, unsigned long long high) {
  if (!word) usageError(std::string(option) + " needs a number");
  char* end = nullptr;
  errno = 0;
  unsigned long long n = std::strtoull(word, &end, 10);
  if (word[0] < '0' || word[0] > '9' || *end != '\0' || errno == ERANGE || n < low || n > high)
    usageError(std::string(option) + " needs a number from " + std::to_string(low) + " to " + std::to_string(high) +
               ", not " + word);
  return n;
}

}  // namespace

int main(int argc, char** argv) {
  zel::setProgramName("zelcheck");
  Arguments args;
  bool options = true;
  // The form applies to every message, also those about the words before it.
  for (int i = 1; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
    if (std::strcmp(argv[i], "--messages=located") == 0) zel::setMessageForm(zel::MessageForm::Located);
    if (std::strcmp(argv[i], "--messages=classic") == 0) zel::setMessageForm(zel::MessageForm::Classic);
  }
  for (int i = 1; i < argc; ++i) {
    const char* word = argv[i];
    if (options && std::strcmp(word, "--") == 0) {
      options = false;
    } else if (options && (std::strcmp(word, "--help") == 0 || std::strcmp(word, "-h") == 0)) {
      std::printf("%s\n\n%s", USAGE, HELP);
      finishWriting();
    } else if (options && std::strcmp(word, "--version") == 0) {
      std::puts("zelcheck " ADJOINT_VERSION);
      finishWriting();
    } else if (options && (std::strcmp(word, "--messages=located") == 0 || std::strcmp(word, "--messages=classic") == 0)) {
      // taken above
    } else if (options && std::strcmp(word, "--seed") == 0) {
      args.options.seed = number("--seed", i + 1 < argc ? argv[++i] : nullptr, 0, UINT64_MAX);
    } else if (options && std::strcmp(word, "--points") == 0) {
      args.options.points = static_cast<int>(number("--points", i + 1 < argc ? argv[++i] : nullptr, 1, 1000));
    } else if (options && std::strcmp(word, "--program") == 0) {
      args.options.program = true;
    } else if (options && word[0] == '-' && word[1] != '\0') {
      usageError(std::string("unknown option ") + word);
    } else if (!args.input) {
      args.input = word;
    } else if (!args.generated) {
      args.generated = word;
    } else {
      usageError(std::string("unexpected argument ") + word);
    }
  }
  if (!args.generated) usageError("");
  if (std::strcmp(args.input, "-") == 0 && std::strcmp(args.generated, "-") == 0)
    usageError("INPUT and GENERATED cannot both be standard input");

  zel::endRunOnOutOfMemory("zelcheck");
  runWithLargeStack(run, &args);
  std::fputs(args.result.report.c_str(), stdout);
  std::fflush(stdout);
  std::fputs(args.result.error.c_str(), stderr);
  if (std::ferror(stdout)) {
    std::fputs(zel::locatedMessages() ? "zelcheck: error: cannot write the standard output\n"
                                      : "zelcheck: cannot write the standard output\n",
               stderr);
    return 1;
  }
  return args.result.status;
}
