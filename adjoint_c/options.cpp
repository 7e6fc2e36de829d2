// The command line of adjoint-c (see options.h).
#include "options.h"

#include <cstring>

#include "runtime/routine_contract.h"

namespace adjoint_c {

const char* const USAGE =
    "usage: adjoint-c SOURCE.c OUTPUT.c [--function NAME]... [--grad-max N] [--inline]\n"
    "                 [--max-arity M] [--no-optimize] [-I DIR]... [-D NAME[=VALUE]]... [--keep DIR]\n";

const char* const HELP =
    "Writes to OUTPUT.c, for every function F of SOURCE.c named by --function (without\n"
    "it, every function defined in SOURCE.c with a double in its signature) and every\n"
    "such function of SOURCE.c those call, a function F_d that computes F's values and\n"
    "their derivatives in ad_GRAD_MAX directions. OUTPUT.c includes \"ad_adj.h\", the\n"
    "run-time library's header.\n"
    "\n"
    "It runs c2zel (C to ZEL statements), adjoint (the generator) and zel2c (blocks to\n"
    "C), installed beside adjoint-c, in turn and stops at the first that fails, with\n"
    "that stage's exit status; no OUTPUT.c is left behind then.\n"
    "\n"
    "  --function NAME    differentiate NAME (and what it calls); may be repeated\n"
    "  --grad-max N       the number of directions, ad_GRAD_MAX (default 1)\n"
    "  --inline           update the derivatives by inline loops, not library calls\n"
    "  --max-arity M      call ad_adj_axpy_K for sums of K <= M terms (M <= 32),\n"
    "                     ad_adj_axpy_n for longer ones (default: always ad_adj_axpy_n)\n"
    "  --no-optimize      leave out the generator's simplification of the blocks\n"
    "  -I DIR             an include folder for the C parser; may be repeated\n"
    "  -D NAME[=VALUE]    a macro for the C parser; may be repeated\n"
    "  --keep DIR         write the intermediate files statements.zel, generated.zel and\n"
    "                     plan.bin (c2zel's plan for zel2c) into DIR (made if missing)\n"
    "                     and keep them\n"
    "  --help             print this help and exit\n"
    "  --version          print the version and exit\n";
static_assert(ad_adj::LARGEST_ARITY == 32, "the help's --max-arity line names the largest arity");

namespace {

// The options that c2zel takes with a value, and those without one.
const char* const VALUE_OPTIONS[] = {"--function", "--grad-max", "--max-arity"};
const char* const FLAG_OPTIONS[] = {"--inline", "--no-optimize"};

// A path the stages cannot take for an option: "-f.c" (given after "--")
// becomes "./-f.c".
std::string notAnOption(const std::string& path) { return path[0] == '-' ? "./" + path : path; }

bool isOneOf(const std::string& name, const char* const* first, const char* const* last) {
  for (const char* const* option = first; option != last; ++option) {
    if (name == *option) return true;
  }
  return false;
}

class Parser {
 public:
  Parser(int argc, char** argv, Options& options, std::string& error)
      : argc_(argc), argv_(argv), options_(options), error_(error) {}

  bool parse() {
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
        return true;
      } else if (arg == "--version") {
        options_.action = Options::Action::Version;
        return true;
      } else if (!option(arg)) {
        return false;
      }
    }
    if (positional.size() != 2) {
      error_ = positional.size() < 2 ? "SOURCE.c and OUTPUT.c are needed"
                                     : "unexpected argument '" + positional[2] + "'";
      return false;
    }
    options_.source = notAnOption(positional[0]);
    options_.output = positional[1];
    return true;
  }

 private:
  // One option: "--name VALUE", "--name=VALUE", "-I DIR", "-IDIR", ...
  bool option(const std::string& arg) {
    if (arg.compare(0, 2, "-I") == 0 || arg.compare(0, 2, "-D") == 0) {
      std::string value;
      if (!valueOf(arg.substr(0, 2), arg.size() > 2, arg.substr(2), value)) return false;
      options_.c2zelArgs.push_back(arg.substr(0, 2));
      options_.c2zelArgs.push_back(value);
      return true;
    }
    const std::size_t equals = arg.find('=');
    const std::string name = arg.substr(0, equals);
    const bool attached = equals != std::string::npos;
    const std::string attachedValue = attached ? arg.substr(equals + 1) : std::string();
    if (isOneOf(name, std::begin(FLAG_OPTIONS), std::end(FLAG_OPTIONS))) {
      if (attached) {
        error_ = "option " + name + " takes no value";
        return false;
      }
      options_.c2zelArgs.push_back(name);
      return true;
    }
    if (name == "--keep") {
      if (!valueOf(name, attached, attachedValue, options_.keepDir)) return false;
      options_.keepDir = notAnOption(options_.keepDir);
      return true;
    }
    if (isOneOf(name, std::begin(VALUE_OPTIONS), std::end(VALUE_OPTIONS))) {
      std::string value;
      if (!valueOf(name, attached, attachedValue, value)) return false;
      options_.c2zelArgs.push_back(name);
      options_.c2zelArgs.push_back(value);
      return true;
    }
    error_ = "unknown option '" + arg + "' (adjoint-c --help lists the options)";
    return false;
  }

  // The value of option name: attached to it, or the next argument.
  bool valueOf(const std::string& name, bool attached, const std::string& attachedValue,
               std::string& value) {
    if (attached) {
      value = attachedValue;
    } else if (next_ < argc_) {
      value = argv_[next_++];
    } else {
      error_ = "option " + name + " needs a value";
      return false;
    }
    if (value.empty()) {
      error_ = "option " + name + " needs a value";
      return false;
    }
    return true;
  }

  int argc_;
  char** argv_;
  Options& options_;
  std::string& error_;
  int next_ = 1;  // the argument to read next
};

}  // namespace

bool parseOptions(int argc, char** argv, Options& options, std::string& error) {
  return Parser(argc, argv, options, error).parse();
}

}  // namespace adjoint_c
