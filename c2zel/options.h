// The command line of c2zel: two file names and the options that become
// the run's bindings or go to the C parser.
#pragma once

#include <string>

#include "cfront/plan_options.h"

namespace c2zel {

struct Options {
  std::string source;
  std::string output;
  std::string planFile;  // --plan FILE; empty: not given
  cfront::Options front;
  long gradMax = 1;
  bool gradInline = false;
  int maxArity = -1;  // -1: not given
  bool noOptimize = false;
};

// What the command line asks for: a run, --help, --version, or a usage
// error (problem says what is wrong).
enum class Request { Run, Help, Version, Error };

Request parseOptions(int argc, char** argv, Options& options, std::string& problem);

// The bindings tree, first line of STATEMENTS.zel: the generator's options
// and planKey, the hash of the plan's key (cfront::planKeyHash).
std::string bindingsLine(const Options& options, const std::string& planKey);

}  // namespace c2zel
