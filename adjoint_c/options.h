// The command line of adjoint-c.
//
// adjoint-c reads only what it needs itself (SOURCE, OUTPUT, --keep) and
// hands the rest to c2zel in the order given, in the form c2zel documents
// ("-I DIR", "-D NAME=VALUE"): c2zel checks the values, so each option's
// rules live in one place.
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

extern const char* const USAGE;
extern const char* const HELP;

// Reads argv[1 .. argc-1]. On a usage error, sets error to a one-line
// message (without "adjoint-c: " and without a newline) and returns false.
bool parseOptions(int argc, char** argv, Options& options, std::string& error);

}  // namespace adjoint_c
