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

namespace fs = std::filesystem;

namespace {

std::string readFile(const fs::path& path, bool* exists = nullptr) {
  std::ifstream in(path, std::ios::binary);
  if (exists) *exists = static_cast<bool>(in);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string trimmed(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  return text;
}

std::vector<std::string> caseNames() {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(ZELCHECK_CASES_DIR))
    if (entry.is_directory()) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

class ZelcheckCase : public ::testing::TestWithParam<std::string> {};

TEST_P(ZelcheckCase, PrintsExactly) {
  const fs::path source = fs::path(ZELCHECK_CASES_DIR) / GetParam();
  const fs::path work = fs::temp_directory_path() / ("zelcheck-case-" + std::to_string(::getpid()) + "-" + GetParam());
  fs::remove_all(work);
  fs::create_directories(work);
  const char* const files[] = {"input.zel", "generated.zel"};
  for (const char* file : files)
    if (fs::exists(source / file)) fs::copy_file(source / file, work / file);

  bool hasArgs = false;
  std::string args = trimmed(readFile(source / "args", &hasArgs));
  if (!hasArgs) args = "input.zel generated.zel";
  std::string command = "cd '" + work.string() + "' && '" + ZELCHECK_BINARY + "' " + args +
                        " > stdout.actual 2> stderr.actual";
  int raw = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(raw)) << "zelcheck did not exit normally: " << command;

  bool hasStatus = false;
  std::string status = trimmed(readFile(source / "status", &hasStatus));
  EXPECT_EQ(WEXITSTATUS(raw), hasStatus ? std::stoi(status) : 0);
  EXPECT_EQ(readFile(work / "stdout.actual"), readFile(source / "stdout"));
  EXPECT_EQ(readFile(work / "stderr.actual"), readFile(source / "stderr"));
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
