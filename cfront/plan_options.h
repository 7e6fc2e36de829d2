// The options a plan is made with: which functions to differentiate and
// what the C parser is told. makePlan reads them; a plan file records
// them, so that its key names the source and the options together.
#pragma once

#include <string>
#include <vector>

namespace cfront {

struct Options {
  // --function NAME...; empty: every function defined in SOURCE itself.
  // Those and every function of SOURCE they call are differentiated.
  std::vector<std::string> functions;
  // Arguments for the C parser, in order: "-Idir", "-DNAME=VALUE".
  std::vector<std::string> parserArgs;
  // --allow-empty: a file with no function to differentiate gives a plan
  // without functions instead of an error.
  bool allowEmpty = false;
  // --suffix S: F's derivative version is F + suffix. Not part of a plan
  // file's key: the plan's headers and calls carry the names themselves.
  std::string suffix = "_d";
};

}  // namespace cfront
