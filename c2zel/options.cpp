// Reading c2zel's command line and writing the bindings it becomes
// (options.h). A value may follow its option as the next word, after '='
// (--grad-max=3) or, for the two-letter ones, glued to it (-Iinclude,
// -DN=4), as compilers accept them.
#include "options.h"

#include "cfront/chain_bindings.h"
#include "cfront/chain_failure.h"
#include "cfront/chain_options.h"

namespace c2zel {
namespace {

// Adds --plan by hand after the synopsis items, because option() handles it itself instead of
// through the shared table.
std::string makeUsage() {
  std::string usage = "usage: c2zel SOURCE.c STATEMENTS.zel";
  for (const std::string& item : cfront::chainSynopsis()) usage += " " + item;
  return usage + " [--plan FILE]";
}

// The bindings the options become, for the help.
std::string bindingRows() {
  std::string rows = "The options become these bindings of STATEMENTS.zel:\n";
  // Keeps the rows by the same target test as bindingsLine, so an option listed here is one that
  // can reach the bindings line. The plan key, bound there without an option, is not listed.
  for (const cfront::ChainOption& option : cfront::chainOptions())
    if (option.target == cfront::OptionTarget::Binding) rows += cfront::helpRow(option.name, option.binding);
  return rows;
}

std::string makeHelp() {
  return "Takes a C file apart into the ZEL statements of its derivative functions:\n"
         "those of the functions named by --function (without it, every function of\n"
         "SOURCE with a double parameter or result) and of the functions of SOURCE\n"
         "they call.\n"
         "\n" +
         cfront::helpRow("SOURCE.c", "the C file") +
         cfront::helpRow("STATEMENTS.zel", "the statements for the generator (adjoint), written whole or\nnot at all") +
         "\n" + cfront::chainOptionsHelp() +
         cfront::helpRow("--plan FILE",
                         "also write the plan of SOURCE to FILE, which zel2c --plan FILE\n"
                         "needs to put the generator's blocks into SOURCE") +
         cfront::helpRow("--help", "print this help and exit") +
         cfront::helpRow("--version", "print the version and exit") + "\n" + bindingRows() + "\n" +
         "Refused constructs are reported as FILE:LINE:COL: error: ... with exit status 1.\n";
}

// Builds the failure but does not throw it; each caller writes the throw.
cfront::ChainFailure usageError(const std::string& problem) {
  return cfront::ChainFailure(problem + " (" + USAGE + ")");
}

// Reads the command line once, from left to right, into the caller's Options. parse() and
// takeValue() share the cursor next_, so a value taken as a separate word is not read again as a
// file or an option. A throw leaves the Options partly filled.
class Parser {
 public:
  Parser(int argc, char** argv, Options& options) : argc_(argc), argv_(argv), o_(options) {}

  Request parse() {
    std::vector<std::string> files;
    bool optionsEnd = false;
    // One slot per row of the option table, at the same index; bindingsLine relies on this match.
    // An empty slot means the option was not given.
    o_.bindings.assign(cfront::chainOptions().size(), std::string());
    for (next_ = 1; next_ < argc_;) {
      const std::string w = argv_[next_++];
      // An empty word and a lone "-" count as file names, so option() can count on at least two
      // characters. The empty test must come before w[0] is compared.
      if (optionsEnd || w.empty() || w[0] != '-' || w == "-") {
        files.push_back(w);
      } else if (w == "--") {
        optionsEnd = true;
      } else if (w == "--help" || w == "-h") {
        // Returns at once: later words are not read and the checks below are skipped, but a bad
        // option before this one has already thrown.
        return Request::Help;
      } else if (w == "--version") {
        return Request::Version;
      } else {
        option(w);
      }
    }
    // These checks wait until every word is read, so they hold whichever order the options came
    // in. "-D=4" is refused here because the character after -D is already '='.
    for (const std::string& a : o_.front.parserArgs)
      if (a.compare(0, 2, "-D") == 0 && (a.size() == 2 || a[2] == '=')) throw usageError(a + " names no macro");
    // F_b's blocks must be calls of the run-time library, whose partials it saves.
    const cfront::ChainOption* inlineLoops = cfront::findChainOption("--inline");
    if (o_.front.reverse && !o_.bindings[inlineLoops - cfront::chainOptions().data()].empty())
      throw usageError("--reverse does not take --inline yet");
    if (o_.front.reverse && !o_.front.activity.empty())
      throw usageError("--reverse does not take --independent or --dependent yet");
    if (files.size() != 2)
      throw usageError(files.size() < 2 ? "SOURCE and STATEMENTS are needed" : "too many file names");
    o_.source = files[0];
    o_.output = files[1];
    return Request::Run;
  }

 private:
  // One option and its value, which goes where its row of the table says.
  void option(const std::string& w) {
    // For "-Iinclude" the name is "-I" and the value starts at index 2. For "--grad-max=3" the '='
    // is at 10, so the name is the first ten characters and the value starts at 11. Without '=',
    // find gives npos, substr takes the whole word and attached is false.
    const bool glued = w[1] != '-';  // "-Iinclude": a two-letter option and its value
    const std::size_t equals = glued ? 2 : w.find('=');
    const std::string name = w.substr(0, equals);
    const bool attached = equals < w.size();
    const std::string attachedValue = attached ? w.substr(equals + (glued ? 0 : 1)) : std::string();
    std::string value;
    if (name == "--plan") {
      if (!takeValue(attached, attachedValue, value) || value.empty()) throw usageError(name + " needs a file name");
      o_.planFile = value;
      return;
    }
    const cfront::ChainOption* row = cfront::findChainOption(name);
    if (!row) throw usageError("unknown option " + w);
    // The row's distance from the start of the table is its slot in bindings.
    std::string& bound = o_.bindings[row - cfront::chainOptions().data()];
    // An empty placeholder marks a flag, which must not consume the next word.
    if (row->placeholder.empty()) {
      if (attached) throw usageError(name + " takes no value");
      if (row->target == cfront::OptionTarget::AllowEmpty) o_.front.allowEmpty = true;
      if (row->target == cfront::OptionTarget::Reverse)
        o_.front.reverse = true;
      else
        bound = row->flagValue;
      return;
    }
    const bool given = takeValue(attached, attachedValue, value);
    // An empty separate word gets past this test only when the row's low is not above its high;
    // takesValue then decides on it.
    if (!given || (value.empty() && row->low > row->high)) throw usageError(name + " needs " + row->need);
    // Copied before takesValue is handed value, so the message quotes the word as typed.
    const std::string word = value;
    if (!cfront::takesValue(*row, value)) throw usageError(name + " needs " + row->need + ", not " + word);
    switch (row->target) {
      case cfront::OptionTarget::Function:
        o_.front.functions.push_back(value);
        break;
      case cfront::OptionTarget::ParserArgument:
        o_.front.parserArgs.push_back(name + value);
        // Joined again, so "-I include" and "-Iinclude" are stored alike, and the -D check in
        // parse() sees one form.
        break;
      case cfront::OptionTarget::Binding:
      case cfront::OptionTarget::AllowEmpty:
        bound = value;
        break;
      case cfront::OptionTarget::Reverse:
        break;  // a flag, taken above
      case cfront::OptionTarget::Suffix:
        o_.front.suffix = value;
        break;
      case cfront::OptionTarget::Depfile:
        o_.depfile = value;
        break;
      case cfront::OptionTarget::DepfileTarget:
        o_.depfileTarget = value;
        break;
      case cfront::OptionTarget::Independent:
      case cfront::OptionTarget::Dependent:
        activityList(*row, value);
        break;
    }
  }

  // --independent NAMES or --dependent NAMES: the list of the --function
  // before it, its names apart.
  void activityList(const cfront::ChainOption& row, const std::string& value) {
    if (o_.front.functions.empty()) throw usageError(row.name + " needs a --function before it");
    // Creates the function's entry on first use. Repeating the option for the same function adds
    // to its list.
    cfront::ActivityLists& lists = o_.front.activity[o_.front.functions.back()];
    const bool in = row.target == cfront::OptionTarget::Independent;
    (in ? lists.independentsGiven : lists.dependentsGiven) = true;
    std::vector<std::string>& names = in ? lists.independents : lists.dependents;
    // For "x,y" the first pass takes "x" and moves begin to 2; the second finds no comma, takes
    // "y" and returns.
    for (std::size_t begin = 0;;) {  // takesValue let no empty name through
      const std::size_t comma = value.find(',', begin);
      names.push_back(value.substr(begin, comma == std::string::npos ? std::string::npos : comma - begin));
      if (comma == std::string::npos) return;
      begin = comma + 1;
    }
  }

  // The value attached to the option, or else the next word (taken);
  // false when there is none.
  bool takeValue(bool attached, const std::string& attachedValue, std::string& value) {
    // An empty attached value, as in "--plan=", fails without falling back to the next word.
    if (attached) {
      value = attachedValue;
      return !value.empty();
    }
    if (next_ == argc_) return false;
    // The word is taken even if it starts with '-', so "--plan --help" names a file "--help".
    value = argv_[next_++];
    return true;
  }

  int argc_;
  char** argv_;
  Options& o_;
  int next_ = 1;  // the word to read next
};

}  // namespace

// Built before main runs, so the cfront functions called here must not depend on globals that
// another source file initializes dynamically: the order between files is not fixed.
const std::string USAGE = makeUsage();
const std::string HELP = makeHelp();

Request parseOptions(int argc, char** argv, Options& options) { return Parser(argc, argv, options).parse(); }

std::string bindingsLine(const Options& o, const std::string& planKey) {
  std::string b = "[ BIND_T";
  auto bind = [&](const std::string& name, const std::string& value) {
    b += " [+ ";
    b += name;
    b += " = ";
    b += value;
    b += " +]";
  };
  const std::vector<cfront::ChainOption>& table = cfront::chainOptions();
  // Follows the table's order, not the command line's. An empty slot falls back to the row's
  // default, and if that is empty too the binding is left out.
  for (std::size_t i = 0; i < table.size(); ++i) {
    if (table[i].target != cfront::OptionTarget::Binding) continue;
    const std::string& value = o.bindings[i].empty() ? table[i].byDefault : o.bindings[i];
    if (!value.empty()) bind(table[i].binding, value);
  }
  bind(cfront::PLAN_KEY_BINDING, planKey);
  b += " ]";
  return b;
}

}  // namespace c2zel
