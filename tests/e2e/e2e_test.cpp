// End-to-end cases: each folder under cases/ holds an input and what the
// program must produce from it, compared byte for byte.
//
//   input.zel     the input file (absent: no input file is created)
//   args          command-line arguments (default: input.zel output.zel)
//   expected.zel  the whole output file (absent: no output file may exist)
//   stdout, stderr, status   expected streams (absent: empty) and exit status (absent: 0)
//
// The program runs in a fresh copy of the folder, so messages that name a
// file name it as the case does.
#include <gtest/gtest.h>
#include <sys/wait.h>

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
  for (const auto& entry : fs::directory_iterator(E2E_CASES_DIR))
    if (entry.is_directory()) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

class EndToEnd : public ::testing::TestWithParam<std::string> {};

TEST_P(EndToEnd, OutputMatchesExactly) {
  const fs::path source = fs::path(E2E_CASES_DIR) / GetParam();
  const fs::path work = fs::temp_directory_path() / ("adjoint-e2e-" + std::to_string(::getpid()) + "-" + GetParam());
  fs::remove_all(work);
  fs::create_directories(work);
  if (fs::exists(source / "input.zel")) fs::copy_file(source / "input.zel", work / "input.zel");

  bool hasArgs = false;
  std::string args = trimmed(readFile(source / "args", &hasArgs));
  if (!hasArgs) args = "input.zel output.zel";
  std::string command = "cd '" + work.string() + "' && '" + ADJOINT_BINARY + "' " + args +
                        " > stdout.actual 2> stderr.actual";
  int raw = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(raw)) << "the program did not exit normally: " << command;

  bool hasStatus = false;
  std::string status = trimmed(readFile(source / "status", &hasStatus));
  EXPECT_EQ(WEXITSTATUS(raw), hasStatus ? std::stoi(status) : 0);
  EXPECT_EQ(readFile(work / "stdout.actual"), readFile(source / "stdout"));
  EXPECT_EQ(readFile(work / "stderr.actual"), readFile(source / "stderr"));

  bool expectOutput = false;
  std::string expected = readFile(source / "expected.zel", &expectOutput);
  EXPECT_EQ(fs::exists(work / "output.zel"), expectOutput);
  if (expectOutput) {
    EXPECT_EQ(readFile(work / "output.zel"), expected);
  }
  if (fs::exists(source / "input.zel")) {
    EXPECT_EQ(readFile(work / "input.zel"), readFile(source / "input.zel")) << "the input was changed";
  }
  if (!HasFailure()) fs::remove_all(work);
}

INSTANTIATE_TEST_SUITE_P(Cases, EndToEnd, ::testing::ValuesIn(caseNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           std::string name = info.param;
                           for (char& c : name)
                             if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

}  // namespace
