// The zelcheck cases: each folder under cases/ holds the files to check and
// what the command must print for them, compared byte for byte.
//
//   input.zel, generated.zel   the files (either may be absent)
//   args                       command-line arguments (default: input.zel generated.zel)
//   stdout, stderr, status     expected streams (absent: empty) and exit status (absent: 0)
//
// The command runs in a fresh copy of the folder; the files must come out
// of it unchanged, since zelcheck only reads them.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../support/case_folder.h"

namespace fs = std::filesystem;

namespace {

using casefolder::readFile;
using casefolder::trimmed;

std::vector<std::string> caseNames() { return casefolder::caseNames(ZELCHECK_CASES_DIR); }

class ZelcheckCase : public ::testing::TestWithParam<std::string> {};

TEST_P(ZelcheckCase, PrintsExactly) {
  const fs::path source = fs::path(ZELCHECK_CASES_DIR) / GetParam();
  const fs::path work = casefolder::freshCopy(source, "zelcheck-case-", {"input.zel", "generated.zel"});
  ASSERT_TRUE(casefolder::runAndCompareStreams(source, work, ZELCHECK_BINARY, "input.zel generated.zel"));
  const char* const files[] = {"input.zel", "generated.zel"};
  for (const char* file : files) {
    if (fs::exists(source / file)) {
      EXPECT_EQ(readFile(work / file), readFile(source / file)) << file << " was changed";
    }
  }
  if (!HasFailure()) fs::remove_all(work);
}

// Every fault class has both halves: the right file passes, the wrong one
// is caught.
TEST(ZelcheckCases, EveryWrongCaseHasItsRightCase) {
  std::vector<std::string> names = caseNames();
  int pairs = 0;
  for (const std::string& name : names) {
    const std::string suffix = "_wrong";
    if (name.size() <= suffix.size() || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0) continue;
    std::string right = name.substr(0, name.size() - suffix.size()) + "_right";
    EXPECT_TRUE(std::binary_search(names.begin(), names.end(), right)) << name << " has no " << right;
    EXPECT_EQ(trimmed(readFile(fs::path(ZELCHECK_CASES_DIR) / name / "status")), "1") << name << " must be caught";
    ++pairs;
  }
  EXPECT_GE(pairs, 6);
}

INSTANTIATE_TEST_SUITE_P(Cases, ZelcheckCase, ::testing::ValuesIn(caseNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
