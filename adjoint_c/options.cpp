// The command line of adjoint-c (see options.h).
#include "options.h"

#include "cfront/chain_failure.h"
#include "cfront/chain_options.h"

namespace adjoint_c {

namespace {

// The usage wraps before an option that would pass this column.
constexpr std::size_t USAGE_WIDTH = 96;

std::string makeUsage() {
  std::vector<std::string> items = cfront::chainSynopsis();
  items.push_back("[--keep DIR]");
  std::string usage = "usage: adjoint-c SOURCE.c OUTPUT.c";
  const std::size_t indent = std::string("usage: adjoint-c ").size();
  std::size_t lineStart = 0;
  for (const std::string& item : items) {
    if (usage.size() - lineStart + 1 + item.size() > USAGE_WIDTH) {
      usage += "\n";
      lineStart = usage.size();
      usage += std::string(indent - 1, ' ');
    }
    usage += " " + item;
  }
  return usage + "\n";
}

std::string makeHelp() {
  return "Writes to OUTPUT.c, for every function F of SOURCE.c named by --function (without\n"
         "it, every function defined in SOURCE.c with a double in its signature) and every\n"
         "such function of SOURCE.c those call, a function F_d that computes F's values and\n"
         "their derivatives in ad_GRAD_MAX directions. OUTPUT.c includes \"ad_adj.h\", the\n"
         "run-time library's header.\n"
         "\n"
         "It runs c2zel (C to ZEL statements), adjoint (the generator) and zel2c (blocks to\n"
         "C), installed beside adjoint-c, in turn and stops at the first that fails, with\n"
         "that stage's exit status; OUTPUT.c is left as it was then. SOURCE.c \"-\" reads\n"
         "standard input, OUTPUT.c \"-\" writes standard output.\n"
         "\n" +
         cfront::chainOptionsHelp() +
         cfront::helpRow("--keep DIR",
                         "write the intermediate files statements.zel, generated.zel and\n"
                         "plan.bin (c2zel's plan for zel2c) into DIR (made if missing)\n"
                         "and keep them") +
         cfront::helpRow("--help", "print this help and exit") +
         cfront::helpRow("--version", "print the version and exit");
}

}  // namespace

const std::string USAGE = makeUsage();
const std::string HELP = makeHelp();

namespace {

// A path the stages cannot take for an option: "-f.c" (given after "--")
// becomes "./-f.c"; "-" stays the standard stream.
std::string notAnOption(const std::string& path) { return path[0] == '-' && path != "-" ? "./" + path : path; }

cfront::ChainFailure usageError(const std::string& text) { return cfront::ChainFailure(text); }

class Parser {
 public:
  Parser(int argc, char** argv, Options& options) : argc_(argc), argv_(argv), options_(options) {}

  void parse() {
    std::vector<std::string> positional;
    bool optionsEnded = false;
    for (next_ = 1; next_ < argc_;) {
      const std::string arg = argv_[next_++];
      if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
        positional.push_back(arg);
      } else if (arg == "--") {
        optionsEnded = true;
      } else if (arg == "--help") {
        options_.action = Options::Action::Help;
        return;
      } else if (arg == "--version") {
        options_.action = Options::Action::Version;
        return;
      } else {
        option(arg);
      }
    }
    if (positional.size() != 2)
      throw usageError(positional.size() < 2 ? "SOURCE.c and OUTPUT.c are needed"
                                             : "unexpected argument '" + positional[2] + "'");
    options_.source = notAnOption(positional[0]);
    options_.output = positional[1];
  }

 private:
  // One option: "--name VALUE", "--name=VALUE", "-I DIR", "-IDIR", ...
  // A chain option goes on to c2zel as its name and its value apart.
  void option(const std::string& arg) {
    const bool glued = arg[1] != '-';  // "-IDIR": a two-letter option and its value
    const std::size_t equals = glued ? 2 : arg.find('=');
    const std::string name = arg.substr(0, equals);
    const bool attached = equals < arg.size();
    const std::string attachedValue = attached ? arg.substr(equals + (glued ? 0 : 1)) : std::string();
    if (name == "--keep") {
      options_.keepDir = notAnOption(valueOf(name, attached, attachedValue));
      return;
    }
    const cfront::ChainOption* chain = cfront::findChainOption(name);
    if (!chain) throw usageError("unknown option '" + arg + "' (adjoint-c --help lists the options)");
    options_.c2zelArgs.push_back(name);
    if (chain->placeholder.empty()) {
      if (attached) throw usageError("option " + name + " takes no value");
      return;
    }
    options_.c2zelArgs.push_back(valueOf(name, attached, attachedValue));
  }

  // The value of option name: attached to it, or the next argument.
  std::string valueOf(const std::string& name, bool attached, const std::string& attachedValue) {
    std::string value;
    if (attached) {
      value = attachedValue;
    } else if (next_ < argc_) {
      value = argv_[next_++];
    }
    if (value.empty()) throw usageError("option " + name + " needs a value");
    return value;
  }

  int argc_;
  char** argv_;
  Options& options_;
  int next_ = 1;  // the argument to read next
};

}  // namespace

void parseOptions(int argc, char** argv, Options& options) { Parser(argc, argv, options).parse(); }

}  // namespace adjoint_c
