// The command line of c2zel: two file names, the chain's options
// (cfront/chain_options.h), which become the run's bindings or go to the C
// parser, and c2zel's own --plan.
#pragma once

#include <string>
#include <vector>

#include "cfront/plan_options.h"

namespace c2zel {

struct Options {
  std::string source;
  std::string output;
  std::string planFile;  // --plan FILE; empty: not given
  std::string depfile;   // --depfile FILE; empty: not given
  std::string depfileTarget;  // --depfile-target NAME; empty: the output
  cfront::Options front;
  // Per row of cfront::chainOptions(), the value of its binding given on
  // the command line; empty: not given.
  std::vector<std::string> bindings;
};

extern const std::string USAGE;
extern const std::string HELP;

// What the command line asks for: a run, --help or --version. A usage
// error is thrown as a cfront::ChainFailure whose text ends with the usage.
enum class Request { Run, Help, Version };

Request parseOptions(int argc, char** argv, Options& options);

// The bindings tree, first line of STATEMENTS.zel: the generator's options
// and planKey, the hash of the plan's key (cfront::planKeyHash).
std::string bindingsLine(const Options& options, const std::string& planKey);

}  // namespace c2zel
