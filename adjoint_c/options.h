// The command line of adjoint-c.
//
// adjoint-c reads only what it needs itself (SOURCE, OUTPUT or -o OUTPUT,
// --keep, --header, the options of --check) and hands the chain's options (cfront/chain_options.h)
// to c2zel in the order given, each name and value apart ("-I DIR",
// "-D NAME=VALUE"). It checks their values by the table's rows, as c2zel
// does, so that a bad one is adjoint-c's own usage error, not c2zel's.
#pragma once

#include <cstdint>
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
  // --check: no OUTPUT; the derivative code is checked in the work folder.
  bool check = false;
  int points = 5;                       // --points N, random points per function
  std::uint64_t seed = 1;               // --seed S
  std::string atFile;                   // --at FILE; empty: random points

  std::string headerFile;               // --header FILE; empty: none

  // The values of a chain option, in the order given ("--function").
  std::vector<std::string> chainValues(const std::string& name) const;
  // ad_GRAD_MAX of the code: --grad-max N, or 1.
  int gradMax() const;
};

extern const std::string USAGE;
extern const std::string HELP;

// Reads argv[1 .. argc-1]. Throws a usage error as a cfront::ChainFailure.
void parseOptions(int argc, char** argv, Options& options);

}  // namespace adjoint_c
