// Entry point: zelview [--tree] [--messages=located|classic] FILE, or
// zelview --help | --version.
//
// Reads FILE (- reads standard input) with the generator's reader, without
// its limit on an attribute's length, so that every file the generator
// writes can be read; text the reader refuses is reported with its message,
// after the file and the line (in the form chosen, see zel/support/message_form.h),
// and exit status 1. Writes the C-like view, or with --tree the raw tree, on
// standard output.
// Every message goes to standard error. The file is only read. The work runs
// on a thread with a large stack, since the views recurse into the children
// of trees that the reader admits up to MAX_TREE_DEPTH levels deep.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#include <zel/support/fatal.h>
#include <zel/support/large_stack.h>
#include <zel/support/message_form.h>
#include <zel/module/module.h>
#include <zel/tree/tree_file.h>
#include "view.h"

namespace {

const char* const USAGE = "usage: zelview [--tree] FILE";

const char* const HELP =
    "Prints the ZEL file FILE (- for standard input) as code: bindings as\n"
    "KEY = value lines, statements in a C-like notation with D(x) for the\n"
    "derivative object of x; see zelview(1).\n"
    "\n"
    "  --tree     print the raw tree instead, one node per line\n"
    "  --help     print this help and exit\n"
    "  --version  print the version and exit\n"
    "  --messages=located  every message on standard error as\n"
    "                      zelview: FILE:LINE: error: TEXT\n"
    "  --messages=classic  the messages of earlier versions (the default)\n"
    "  -h         the same as --help; -- ends the options\n";

// Live until the process ends, like the trees read: the module, which opens
// the file as the generator does, and the bindings.
Module* module = nullptr;
ZEL* bindings = nullptr;

struct Arguments {
  const char* file = nullptr;  // "-": standard input
  bool tree = false;
};

// zelview's own messages: "zelview: TEXT", or located "zelview: error: TEXT".
[[noreturn]] void fail(const std::string& text) {
  if (zel::locatedMessages()) zel::fatalLine(zel::locatedLine(zel::Severity::Error, zel::Place(), text));
  zel::fatalLine("zelview: " + text + "\n");
}

[[noreturn]] void cannotWrite() { fail("cannot write the standard output"); }

// The library puts some of the generator's messages on standard output
// ("Module error: cannot open ..."). Here standard output carries only the
// view, so while the file is opened and read, where those messages arise,
// descriptor 1 is pointed at standard error; restore() points it back.
// Without a standard error there is nowhere to move them.
class MessagesToStandardError {
 public:
  MessagesToStandardError() : saved_(::dup(STDOUT_FILENO)) {
    if (saved_ < 0) cannotWrite();
    if (::dup2(STDERR_FILENO, STDOUT_FILENO) < 0) {
      ::close(saved_);
      saved_ = -1;
    }
  }
  void restore() {
    if (saved_ < 0) return;
    std::fflush(stdout);
    if (::dup2(saved_, STDOUT_FILENO) < 0) cannotWrite();
    ::close(saved_);
  }

 private:
  int saved_;  // the view's descriptor while 1 is moved; -1 when nothing moved
};

// Every top-level tree in order, linked as siblings; the last BIND_T tree
// becomes the bindings, as the generator takes them. A reader error names
// the file (classic: "standard input" for -; located: the name as given)
// and the line.
ZEL* readTrees(zel::TreeFile& in, const char* name) {
  ZEL* head = nullptr;
  ZEL* last = nullptr;
  long line = 0;
  try {
    while (ZEL* tree = in.next(line)) {
      if (tree->type() == BIND_T)
        bindings = tree;
      else
        linkSiblings(head, last, tree);
    }
  } catch (const zel::TreeReadError& e) {
    if (!zel::locatedMessages())
      zel::fatalLine("zelview: " + std::string(name) + ":" + std::to_string(e.line()) + ": " + e.what() + "\n");
    zel::Place place = zel::inputPlace();
    place.line = e.line();
    zel::fatalLine(zel::locatedLine(zel::Severity::Error, place, e.what()));
  }
  return head;
}

ZEL* readTrees(const char* file) {
  if (std::strcmp(file, "-") == 0) {
    zel::TreeFile in(stdin);
    return readTrees(in, "standard input");
  }
  // The module refuses an input it cannot open (a directory, a missing
  // file) exactly as the generator does.
  module = new Module(file, nullptr, nullptr);
  zel::TreeFile in{std::string(file)};
  if (!in.ok()) zel::cannotOpenForReading(file, errno);
  return readTrees(in, file);
}

void* run(void* data) {
  const Arguments* args = static_cast<const Arguments*>(data);
  std::ios::sync_with_stdio(false);
  MessagesToStandardError messages;
  static ZEL* trees = nullptr;
  trees = readTrees(args->file);
  messages.restore();
  if (args->tree)
    zelview::writeTree(std::cout, bindings, trees);
  else
    zelview::writeView(std::cout, bindings, trees);
  std::cout.flush();
  if (!std::cout) cannotWrite();
  zel::exitProcess(0);
}

[[noreturn]] void usageError(const char* problem, const char* word) {
  if (problem) fail(std::string(problem) + " " + word + " (" + USAGE + ")");
  zel::fatalError(1, "%s\n", USAGE);
}

// Ends --help and --version: status 0 once the text is written.
[[noreturn]] void finishWriting() {
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) cannotWrite();
  zel::exitProcess(0);
}

}  // namespace

int main(int argc, char** argv) {
  zel::setProgramName("zelview");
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
    } else if (options && std::strcmp(word, "--tree") == 0) {
      args.tree = true;
    } else if (options && (std::strcmp(word, "--messages=located") == 0 || std::strcmp(word, "--messages=classic") == 0)) {
      // taken above
    } else if (options && (std::strcmp(word, "--help") == 0 || std::strcmp(word, "-h") == 0)) {
      std::printf("%s\n%s", USAGE, HELP);
      finishWriting();
    } else if (options && std::strcmp(word, "--version") == 0) {
      std::puts("zelview " ADJOINT_VERSION);
      finishWriting();
    } else if (options && word[0] == '-' && word[1] != '\0') {
      usageError("unknown option", word);
    } else if (args.file) {
      usageError("unexpected argument", word);
    } else {
      args.file = word;
    }
  }
  if (!args.file) usageError(nullptr, nullptr);
  zel::setInputName(args.file);

  zel::endRunOnOutOfMemory("zelview");
  runWithLargeStack(run, &args);
  return 0;
}
