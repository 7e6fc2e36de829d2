// The table of the chain's options (chain_options.h). The help lines are
// those of adjoint-c, the values' checks and messages those of c2zel.
#include "cfront/chain_options.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>

#include "runtime/routine_contract.h"

namespace cfront {
namespace {

// The column at which the help rows' texts begin.
constexpr std::size_t HELP_COLUMN = 21;

// No whole number: the value is any text that is not empty.
constexpr long ANY_TEXT_LOW = 1, ANY_TEXT_HIGH = 0;
// Used for both the upper limit and the message that states it, so the two cannot drift apart.
constexpr long MAX_GRAD_MAX = 1000000;

// Rows are filled by position, so their values must keep the order of ChainOption's fields. The
// order of the rows is also the order of the synopsis and the help. The arity text comes from
// LARGEST_ARITY and serves as default, message and help, so all three follow the run-time library.
std::vector<ChainOption> makeTable() {
  const std::string arity = std::to_string(ad_adj::LARGEST_ARITY);
  return {
      {"--function", "NAME", true, OptionTarget::Function, "", "", "", "a function name", ANY_TEXT_LOW,
       ANY_TEXT_HIGH, "differentiate NAME (and what it calls); may be repeated"},
      {"--independent", "LIST", true, OptionTarget::Independent, "", "", "", "names of parameters separated by commas",
       ANY_TEXT_LOW, ANY_TEXT_HIGH,
       "the inputs of the preceding --function, its parameters by name\n(default: every double parameter)"},
      {"--dependent", "LIST", true, OptionTarget::Dependent, "", "", "", "names separated by commas", ANY_TEXT_LOW,
       ANY_TEXT_HIGH,
       "the outputs of the preceding --function: parameters by name, its\nresult as return (default: every written "
       "double array and\nthe result)"},
      {"--grad-max", "N", false, OptionTarget::Binding, "GRAD_MAX", "", "1",
       "a whole number from 1 to " + std::to_string(MAX_GRAD_MAX), 1, MAX_GRAD_MAX,
       "the number of directions, ad_GRAD_MAX (default 1)"},
      {"--reverse", "", false, OptionTarget::Reverse, "", "", "", "", ANY_TEXT_LOW, ANY_TEXT_HIGH,
       "write the reverse-mode versions F_b (gradients) instead of F_d"},
      {"--inline", "", false, OptionTarget::Binding, "GRAD_INLINE", "yes", "", "", ANY_TEXT_LOW, ANY_TEXT_HIGH,
       "update the derivatives by inline loops, not library calls"},
      // The fixed-arity routines by default: the variadic one is several
      // times slower (bench/speed), and the generator's own default for
      // ZEL input stays as it is.
      {"--max-arity", "M", false, OptionTarget::Binding, "GRAD_MAX_ARITY", "", arity,
       "a whole number from 0 to " + arity + " (the largest arity of the run-time library)", 0,
       ad_adj::LARGEST_ARITY,
       "call ad_adj_axpy_K for sums of K <= M terms (M <= " + arity +
           "),\nad_adj_axpy_n for longer ones (default " + arity + ")"},
      {"--no-optimize", "", false, OptionTarget::Binding, "GRAD_NO_OPTIMIZE", "1", "", "", ANY_TEXT_LOW,
       ANY_TEXT_HIGH, "leave out the generator's simplification of the blocks"},
      {"--allow-empty", "", false, OptionTarget::AllowEmpty, "", "", "", "", ANY_TEXT_LOW, ANY_TEXT_HIGH,
       "write an OUTPUT.c without functions, rather than fail,\nwhen SOURCE has nothing to differentiate"},
      {"-I", "DIR", true, OptionTarget::ParserArgument, "", "", "", "a folder", ANY_TEXT_LOW, ANY_TEXT_HIGH,
       "an include folder for the C parser; may be repeated"},
      {"-D", "NAME[=VALUE]", true, OptionTarget::ParserArgument, "", "", "", "NAME or NAME=VALUE", ANY_TEXT_LOW,
       ANY_TEXT_HIGH, "a macro for the C parser; may be repeated"},
      {"--suffix", "S", false, OptionTarget::Suffix, "", "", "", "letters, digits and _", ANY_TEXT_LOW,
       ANY_TEXT_HIGH, "name the derivative functions F + S (default _d), so that\ntwo gradient sizes of one function can live in one program"},
      {"--depfile", "FILE", false, OptionTarget::Depfile, "", "", "", "a file name", ANY_TEXT_LOW, ANY_TEXT_HIGH,
       "also write FILE: SOURCE and every header it reads, as make and\nNinja read a compiler's -MD file"},
      {"--depfile-target", "NAME", false, OptionTarget::DepfileTarget, "", "", "", "a file name", ANY_TEXT_LOW,
       ANY_TEXT_HIGH, "the target FILE names (default: the output file)"},
  };
}

std::string nameAndValue(const ChainOption& option) {
  return option.placeholder.empty() ? option.name : option.name + " " + option.placeholder;
}

}  // namespace

// The table is built on the first call and never changed afterwards, so references to it and the
// pointers from findChainOption stay valid while the program runs.
const std::vector<ChainOption>& chainOptions() {
  static const std::vector<ChainOption> table = makeTable();
  return table;
}

// Compares the whole name: "-I" is found, but "-Iinclude" gives nullptr, so a value joined to its
// option must be split off before the call.
const ChainOption* findChainOption(const std::string& name) {
  for (const ChainOption& option : chainOptions())
    if (option.name == name) return &option;
  return nullptr;
}

// The value is both input and output: a number that is accepted comes back rewritten in plain
// decimal, while a refused value is left unchanged.
bool takesValue(const ChainOption& option, std::string& value) {
  if (value.empty()) return false;
  if (option.target == OptionTarget::Suffix) {
    // The cast matters because isalnum is undefined for a negative char, which a byte above 127
    // can be.
    for (char c : value)
      if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
    return true;
  }
  // Only empty items are refused, as in ",a", "a," or "a,,b"; whether the names are parameters is
  // not checked here.
  if (option.target == OptionTarget::Independent || option.target == OptionTarget::Dependent)
    return value.front() != ',' && value.back() != ',' && value.find(",,") == std::string::npos;
  // An empty range, low 1 above high 0, marks an option whose value is free text.
  if (option.low > option.high) return true;
  // strtol would skip leading blanks and take a sign, so " 5" and "+5" have to be stopped here.
  if (value[0] < '0' || value[0] > '9') return false;
  char* end = nullptr;
  // strtol sets errno on overflow but never clears it, so an old ERANGE would refuse a good
  // number.
  errno = 0;
  const long n = std::strtol(value.c_str(), &end, 10);
  // A character left after the digits, as in "12x", refuses the value.
  if (*end != '\0' || errno == ERANGE || n < option.low || n > option.high) return false;
  // Spellings of one number become the same text: "007" is passed on as "7".
  value = std::to_string(n);
  return true;
}

std::vector<std::string> chainSynopsis() {
  std::vector<std::string> items;
  // Gives items such as "[--reverse]" and "[-I DIR]...", the dots standing for a repeatable
  // option.
  for (const ChainOption& option : chainOptions())
    items.push_back("[" + nameAndValue(option) + "]" + (option.repeatable ? "..." : ""));
  return items;
}

std::string helpRow(const std::string& left, const std::string& text) {
  std::string row = "  " + left;
  // "--grad-max N" with its indent takes 14 characters and gets 7 blanks; "--depfile-target NAME"
  // takes 23, already past the column, and gets one blank so that the text does not touch it.
  row += row.size() < HELP_COLUMN ? std::string(HELP_COLUMN - row.size(), ' ') : " ";
  for (char c : text) {
    row += c;
    // Later lines of a text are indented to the help column, even when a long left part pushed the
    // first line further right.
    if (c == '\n') row += std::string(HELP_COLUMN, ' ');
  }
  return row + "\n";
}

std::string chainOptionsHelp() {
  std::string help;
  for (const ChainOption& option : chainOptions()) help += helpRow(nameAndValue(option), option.help);
  return help;
}

}  // namespace cfront
