// The options a plan is made with: which functions to differentiate and
// what the C parser is told. makePlan reads them; a plan file records
// them, so that its key names the source and the options together.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace cfront {

// --independent NAME,... and --dependent NAME,... of one --function: the
// inputs whose derivatives are wanted and the outputs that carry them
// (parameters by name, the result as "return"). An empty list that was not
// given takes the default: every floating-point parameter in, every
// written one and the result out.
struct ActivityLists {
  std::vector<std::string> independents, dependents;
  bool independentsGiven = false, dependentsGiven = false;
};

struct Options {
  // --function NAME...; empty: every function defined in SOURCE itself.
  // Those and every function of SOURCE they call are differentiated.
  std::vector<std::string> functions;
  // Arguments for the C parser, in order: "-Idir", "-DNAME=VALUE".
  std::vector<std::string> parserArgs;
  // --reverse: the functions' reverse-mode versions F_b instead of F_d. It
  // is not part of a plan file's key: the statements are the same in both
  // modes, and each function of the plan says which mode it is in.
  bool reverse = false;
  // --allow-empty: a file with no function to differentiate gives a plan
  // without functions instead of an error.
  bool allowEmpty = false;
  // --suffix S: F's derivative version is F + suffix. Not part of a plan
  // file's key: the plan's headers and calls carry the names themselves.
  // In reverse mode the default "_d" stands for "_b" (versionSuffix).
  std::string suffix = "_d";
  // The --independent and --dependent lists of the functions given them,
  // by name; the others' activity is the default one. Part of a plan
  // file's key, with the functions.
  std::map<std::string, ActivityLists> activity{};
};

// The suffix of the versions this run writes: "_b" for reverse mode unless
// --suffix names another.
inline std::string versionSuffix(const Options& options) {
  return options.reverse && options.suffix == "_d" ? "_b" : options.suffix;
}

}  // namespace cfront
