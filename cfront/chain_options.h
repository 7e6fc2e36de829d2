// The options of the C chain, one row each: what c2zel reads, what
// adjoint-c hands on to c2zel, and what both help texts and usage lines
// list. A new option of the chain is a new row here (and, for a binding,
// what reads it); neither program keeps a list of its own. It does not
// depend on libclang.
#pragma once

#include <string>
#include <vector>

namespace cfront {

// What an option's value becomes in c2zel.
enum class OptionTarget {
  Binding,         // a binding of the statements' bindings tree (GRAD_MAX = 3)
  Function,        // a function to differentiate (Options::functions)
  ParserArgument,  // an argument of the C parser, the option and its value glued (-Idir)
  Reverse,         // the flag of reverse mode (Options::reverse)
  AllowEmpty,      // a file with nothing to differentiate is no error (Options::allowEmpty)
  Suffix,          // the derivative functions' suffix (Options::suffix): letters, digits, '_'
  Depfile,         // the file that lists what SOURCE reads, for make or Ninja
  DepfileTarget,   // the target that file names
  Independent,     // the inputs of the preceding --function (Options::activity)
  Dependent,       // its outputs (Options::activity)
};

struct ChainOption {
  std::string name;         // "--grad-max"; a two-letter one ("-I") may have its value glued on
  std::string placeholder;  // its value in the usage and help ("N"); empty: a flag, without one
  bool repeatable;          // may be given more than once: "..." in the usage
  OptionTarget target;
  std::string binding;      // the binding it becomes (Binding)
  std::string flagValue;    // the value a flag binds
  std::string byDefault;    // the value bound when the option is not given; empty: none
  std::string need;         // what the value must be, for "--grad-max needs ..."
  long low, high;           // a whole number from low to high; low > high: any text
  std::string help;         // the help line; '\n' continues it on the next line
};

// Every option, in the order the usage lists them and the bindings are written.
const std::vector<ChainOption>& chainOptions();

// The row of an option's name, nullptr for none.
const ChainOption* findChainOption(const std::string& name);

// Whether value is one the option takes: a whole number from option.low to
// option.high (rewritten as its binding takes it: "007" becomes "7"), a
// suffix of letters, digits and '_', names separated by commas (none
// empty), any other text that is not empty.
// c2zel and adjoint-c both check the values by it, so that each reports a
// bad one ("NAME needs NEED, not VALUE") with its own usage.
bool takesValue(const ChainOption& option, std::string& value);

// The usage's part for the chain's options: "[--function NAME]... [--grad-max N] ...".
std::vector<std::string> chainSynopsis();

// A help row: "  NAME VALUE" padded to the column of the help texts, then
// text, its continued lines indented to that column.
std::string helpRow(const std::string& left, const std::string& text);

// The help rows of every chain option.
std::string chainOptionsHelp();

}  // namespace cfront
