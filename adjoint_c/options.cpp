// The command line of adjoint-c (see options.h).
#include "options.h"

#include <cerrno>
#include <cstdlib>

#include "cfront/chain_failure.h"
#include "cfront/chain_options.h"

namespace adjoint_c {

namespace {

// The usage wraps before an option that would pass this column.
constexpr std::size_t USAGE_WIDTH = 96;

// The usage of the common form; the help adds that of --check.
std::string makeUsage() {
  // The items are the chain's options first, then the two that adjoint-c handles itself. An option
  // added to option() shows up in the usage only if it is also added here or in the chain's table.
  std::vector<std::string> items = cfront::chainSynopsis();
  items.insert(items.end(), {"[--keep DIR]", "[--header FILE]"});
  const std::string lead = "usage: adjoint-c ";
  std::string usage = lead + "SOURCE.c OUTPUT.c";
  std::size_t lineStart = 0;
  for (const std::string& item : items) {
    // The 1 is the space put before each item. With 90 columns used, an item of 5 characters still
    // fits (90 + 1 + 5 = 96) and one of 6 starts a new line.
    if (usage.size() - lineStart + 1 + item.size() > USAGE_WIDTH) {
      usage += "\n";
      lineStart = usage.size();
      // One space fewer than the lead, because the item brings its own: 16 spaces and that one put
      // the item in the column where SOURCE.c starts.
      usage += std::string(lead.size() - 1, ' ');
    }
    usage += " " + item;
  }
  return usage + "\n";
}

// The limits and defaults in this text are typed by hand. The range 1 to 1000 is enforced in
// checkOption(), and the defaults 5 and 1 are set in Options, so a change there has to be repeated
// here.
std::string makeHelp() {
  return "Writes to OUTPUT.c, for every function F of SOURCE.c named by --function (without\n"
         "it, every function defined in SOURCE.c, not static, with a double in its signature)\n"
         "and every such function of SOURCE.c those call, a function F_d that computes F's\n"
         "values and their derivatives in ad_GRAD_MAX directions. OUTPUT.c includes\n"
         "\"ad_adj.h\", the run-time library's header.\n"
         "\n"
         "It runs c2zel (C to ZEL statements), adjoint (the generator) and zel2c (blocks to\n"
         "C), installed beside adjoint-c, in turn and stops at the first that fails, with\n"
         "that stage's exit status; OUTPUT.c is left as it was then. SOURCE.c \"-\" reads\n"
         "standard input, OUTPUT.c \"-\" writes standard output.\n"
         "\n" +
         cfront::chainOptionsHelp() +
         cfront::helpRow("-o OUTPUT.c", "OUTPUT.c as an option, instead of the second operand") +
         cfront::helpRow("--header FILE",
                         "also write the prototypes of the derivative functions to FILE,\n"
                         "with extern \"C\" guards for C++ callers") +
         cfront::helpRow("--keep DIR",
                         "write the intermediate files statements.zel, generated.zel and\n"
                         "plan.bin (c2zel's plan for zel2c) into DIR (made if missing)\n"
                         "and keep them") +
         "\n"
         "adjoint-c --check SOURCE.c [options] [--points N] [--seed S] [--at FILE] writes no\n"
         "OUTPUT.c: it compiles SOURCE.c and the derivative code in the work folder with\n"
         "$CC (default cc, with the -I and -D given), compares every derivative of every\n"
         "function checked with extrapolated central differences and prints a line per\n"
         "function (and per component that differs); when one differs it names the C\n"
         "statement whose block is wrong. Exit status 0: everything agrees.\n"
         "\n" +
         cfront::helpRow("--check", "check the derivative code instead of writing OUTPUT.c") +
         cfront::helpRow("--points N", "random points per function (1 to 1000, default 5)") +
         cfront::helpRow("--seed S", "the seed of the random points (default 1)") +
         cfront::helpRow("--at FILE", "check at FILE's points: lines \"F [NAME=VALUE]... X1 X2 ...\"") +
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

// Walks the arguments once. parse() sorts operands from options, option() handles one option, and
// valueOf() may take a further argument by advancing next_, which they share. Results go straight
// into options_, so after a throw it is partly filled.
class Parser {
 public:
  Parser(int argc, char** argv, Options& options) : argc_(argc), argv_(argv), options_(options) {}

  void parse() {
    std::vector<std::string> positional;
    bool optionsEnded = false;
    // There is no step in the loop header because next_ moves in the body, and once more in
    // valueOf() when a value stands apart from its option.
    for (next_ = 1; next_ < argc_;) {
      const std::string arg = argv_[next_++];
      // A lone "-" and an empty argument are shorter than 2 and count as operands, so option() can
      // rely on arg[1].
      if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
        positional.push_back(arg);
      } else if (arg == "--") {
        optionsEnded = true;
      } else if (arg == "--help") {
        // Returns before the checks below, so --help works without any operand. A bad option
        // earlier on the line is still reported first.
        options_.action = Options::Action::Help;
        return;
      } else if (arg == "--version") {
        options_.action = Options::Action::Version;
        return;
      } else {
        option(arg);
      }
    }
    // valueOf() refuses empty values, so a non-empty output here means that -o was given.
    const bool outputOption = !options_.output.empty();  // -o OUTPUT
    // These checks wait until the loop is over, so that --check may come before or after the
    // options it conflicts with.
    if (options_.check && (outputOption || !options_.headerFile.empty()))
      throw usageError(std::string("--check writes no ") + (outputOption ? "OUTPUT.c (-o)" : "header (--header)"));
    if (options_.check && !options_.chainValues("--depfile").empty())
      throw usageError("--check writes no depfile (--depfile)");
    const std::size_t wanted = options_.check || outputOption ? 1 : 2;
    // With too many operands, positional[wanted] is the first surplus one: "-o out.c a.c b.c"
    // wants 1 and the message names b.c.
    if (positional.size() != wanted)
      throw usageError(positional.size() < wanted
                           ? (options_.check ? "SOURCE.c is needed" : "SOURCE.c and OUTPUT.c are needed")
                           : "unexpected argument '" + positional[wanted] + "'" +
                                 (options_.check ? " (--check writes no OUTPUT.c)"
                                  : outputOption ? " (-o gives OUTPUT.c)" : ""));
    if (!options_.check && checkOption_.size())
      throw usageError("option " + checkOption_ + " needs --check");
    options_.source = notAnOption(positional[0]);
    if (!options_.check && !outputOption) options_.output = positional[1];
  }

 private:
  // One option: "--name VALUE", "--name=VALUE", "-I DIR", "-IDIR", ...
  // A chain option goes on to c2zel as its name and its value apart.
  void option(const std::string& arg) {
    const bool glued = arg[1] != '-';  // "-IDIR": a two-letter option and its value
    // For "-IDIR" the name is "-I" and the value starts at index 2. For "--points=7" the split is
    // at index 8 and the "=" is dropped. A bare "-I" or "--points" has nothing attached, so its
    // value is the next argument.
    const std::size_t equals = glued ? 2 : arg.find('=');
    const std::string name = arg.substr(0, equals);
    const bool attached = equals < arg.size();
    const std::string attachedValue = attached ? arg.substr(equals + (glued ? 0 : 1)) : std::string();
    if (name == "--keep") {
      options_.keepDir = notAnOption(valueOf(name, attached, attachedValue));
      return;
    }
    if (name == "-o") {
      options_.output = valueOf(name, attached, attachedValue);
      return;
    }
    if (name == "--header") {
      options_.headerFile = valueOf(name, attached, attachedValue);
      return;
    }
    if (name == "--check") {
      if (attached) throw usageError("option --check takes no value");
      options_.check = true;
      return;
    }
    if (name == "--points" || name == "--seed" || name == "--at") {
      checkOption(name, valueOf(name, attached, attachedValue));
      return;
    }
    const cfront::ChainOption* chain = cfront::findChainOption(name);
    if (!chain) throw usageError("unknown option '" + arg + "' (adjoint-c --help lists the options)");
    const bool perFunction =
        chain->target == cfront::OptionTarget::Independent || chain->target == cfront::OptionTarget::Dependent;
    // Looks only at what has been collected so far, so here, unlike in the checks at the end of
    // parse(), the order on the command line matters.
    if (perFunction && options_.chainValues("--function").empty())
      throw usageError(name + " needs a --function before it");
    // The name goes in directly before its value; chainValues() relies on the two being
    // neighbours.
    options_.c2zelArgs.push_back(name);
    // An empty placeholder marks an option without a value, which adds a single entry to
    // c2zelArgs.
    if (chain->placeholder.empty()) {
      if (attached) throw usageError("option " + name + " takes no value");
      return;
    }
    std::string value = valueOf(name, attached, attachedValue);
    const std::string given = value;
    if (!cfront::takesValue(*chain, value)) throw usageError(name + " needs " + chain->need + ", not " + given);
    // Catches "-D=1" and "-D =1", where nothing stands before the equals sign.
    if (name == "-D" && value[0] == '=') throw usageError("-D" + value + " names no macro");
    options_.c2zelArgs.push_back(value);
  }

  // --points N, --seed S or --at FILE, which only --check takes.
  void checkOption(const std::string& name, const std::string& value) {
    // Remembered even for --at, so that parse() can name the option if --check never appears.
    checkOption_ = name;
    if (name == "--at") {
      options_.atFile = value;
      return;
    }
    char* end = nullptr;
    // strtoull sets errno on overflow but does not clear it on success, so an old error would make
    // a good number look bad.
    errno = 0;
    const unsigned long long number = std::strtoull(value.c_str(), &end, 10);
    // strtoull would turn "-1" into 2^64-1 without an error, hence the test for the minus sign.
    // "12x" fails because end stops at the x, and 2^64 fails through errno. An empty value, which
    // would read as 0, was already refused by valueOf().
    const bool whole = value[0] != '-' && *end == '\0' && errno == 0;
    if (name == "--seed") {
      if (!whole) throw usageError("--seed needs a whole number from 0 to 2^64-1, not '" + value + "'");
      options_.seed = number;
    } else {
      if (!whole || number < 1 || number > 1000)
        throw usageError("--points needs a whole number from 1 to 1000, not '" + value + "'");
      // The cast loses nothing, as number is at most 1000 here.
      options_.points = static_cast<int>(number);
    }
  }

  // The value of option name: attached to it, or the next argument.
  std::string valueOf(const std::string& name, bool attached, const std::string& attachedValue) {
    // The next argument is taken whatever it looks like: "--keep --check" names a folder
    // "--check". A missing value and an empty one, as in "--keep=", end in the same error.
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
  int next_ = 1;             // the argument to read next
  std::string checkOption_;  // the last option given that only --check takes
};

}  // namespace

void parseOptions(int argc, char** argv, Options& options) { Parser(argc, argv, options).parse(); }

int Options::gradMax() const {
  const std::vector<std::string> given = chainValues("--grad-max");
  // The last --grad-max wins. atoi has no error check of its own; option() has already put the
  // value through takesValue().
  return given.empty() ? 1 : std::atoi(given.back().c_str());
}

std::vector<std::string> Options::chainValues(const std::string& name) const {
  std::vector<std::string> values;
  // The bound i + 1 skips a name at the very end that has no value after it. The ++i steps over
  // the value taken, so {"--function", "f", "--function", "g"} gives f and g.
  for (std::size_t i = 0; i + 1 < c2zelArgs.size(); ++i)
    if (c2zelArgs[i] == name) values.push_back(c2zelArgs[++i]);
  return values;
}

}  // namespace adjoint_c
