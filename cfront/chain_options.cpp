// The table of the chain's options (chain_options.h). The help lines are
// those of adjoint-c, the values' checks and messages those of c2zel.
#include "cfront/chain_options.h"

#include "runtime/routine_contract.h"

namespace cfront {
namespace {

// The column at which the help rows' texts begin.
constexpr std::size_t HELP_COLUMN = 21;

// No whole number: the value is any text that is not empty.
constexpr long ANY_TEXT_LOW = 1, ANY_TEXT_HIGH = 0;
constexpr long MAX_GRAD_MAX = 1000000;

std::vector<ChainOption> makeTable() {
  const std::string arity = std::to_string(ad_adj::LARGEST_ARITY);
  return {
      {"--function", "NAME", true, OptionTarget::Function, "", "", "", "a function name", ANY_TEXT_LOW,
       ANY_TEXT_HIGH, "differentiate NAME (and what it calls); may be repeated"},
      {"--grad-max", "N", false, OptionTarget::Binding, "GRAD_MAX", "", "1",
       "a whole number from 1 to " + std::to_string(MAX_GRAD_MAX), 1, MAX_GRAD_MAX,
       "the number of directions, ad_GRAD_MAX (default 1)"},
      {"--reverse", "", false, OptionTarget::Reverse, "", "", "", "", ANY_TEXT_LOW, ANY_TEXT_HIGH,
       "write the reverse-mode versions F_b (gradients) instead of F_d"},
      {"--inline", "", false, OptionTarget::Binding, "GRAD_INLINE", "yes", "", "", ANY_TEXT_LOW, ANY_TEXT_HIGH,
       "update the derivatives by inline loops, not library calls"},
      {"--max-arity", "M", false, OptionTarget::Binding, "GRAD_MAX_ARITY", "", "",
       "a whole number from 0 to " + arity + " (the largest arity of the run-time library)", 0,
       ad_adj::LARGEST_ARITY,
       "call ad_adj_axpy_K for sums of K <= M terms (M <= " + arity +
           "),\nad_adj_axpy_n for longer ones (default: always ad_adj_axpy_n)"},
      {"--no-optimize", "", false, OptionTarget::Binding, "GRAD_NO_OPTIMIZE", "1", "", "", ANY_TEXT_LOW,
       ANY_TEXT_HIGH, "leave out the generator's simplification of the blocks"},
      {"-I", "DIR", true, OptionTarget::ParserArgument, "", "", "", "a folder", ANY_TEXT_LOW, ANY_TEXT_HIGH,
       "an include folder for the C parser; may be repeated"},
      {"-D", "NAME[=VALUE]", true, OptionTarget::ParserArgument, "", "", "", "NAME or NAME=VALUE", ANY_TEXT_LOW,
       ANY_TEXT_HIGH, "a macro for the C parser; may be repeated"},
  };
}

std::string nameAndValue(const ChainOption& option) {
  return option.placeholder.empty() ? option.name : option.name + " " + option.placeholder;
}

}  // namespace

const std::vector<ChainOption>& chainOptions() {
  static const std::vector<ChainOption> table = makeTable();
  return table;
}

const ChainOption* findChainOption(const std::string& name) {
  for (const ChainOption& option : chainOptions())
    if (option.name == name) return &option;
  return nullptr;
}

std::vector<std::string> chainSynopsis() {
  std::vector<std::string> items;
  for (const ChainOption& option : chainOptions())
    items.push_back("[" + nameAndValue(option) + "]" + (option.repeatable ? "..." : ""));
  return items;
}

std::string helpRow(const std::string& left, const std::string& text) {
  std::string row = "  " + left;
  row += row.size() < HELP_COLUMN ? std::string(HELP_COLUMN - row.size(), ' ') : " ";
  for (char c : text) {
    row += c;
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
