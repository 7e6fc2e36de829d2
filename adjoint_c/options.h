// The command line of adjoint-c.
//
// adjoint-c reads only what it needs itself (SOURCE, OUTPUT, --keep) and
// hands the chain's options (cfront/chain_options.h) to c2zel in the order
// given, each name and value apart ("-I DIR", "-D NAME=VALUE"): c2zel checks
// the values, so each option's rules live in one place.
#pragma once

#include <string>
#include <vector>

namespace adjoint_c {

struct Options {
  enum class Action { Run, Help, Version };
  Action action = Action::Run;
  std::string source;
  std::string output;
  std::string keepDir;                  // empty: a temporary folder
  std::vector<std::string> c2zelArgs;   // the options for c2zel
};

extern const std::string USAGE;
extern const std::string HELP;

// Reads argv[1 .. argc-1]. Throws a usage error as a cfront::ChainFailure.
void parseOptions(int argc, char** argv, Options& options);

}  // namespace adjoint_c
