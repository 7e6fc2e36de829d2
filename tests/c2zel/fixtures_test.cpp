// The golden cases of c2zel (cases/NAME): source.c, args (one argument a
// line), and what the run must give: status (0 when absent), the exact
// standard error (expected.stderr, with @SOURCE@ for the file's name;
// empty when absent), nothing on standard output, and STATEMENTS.zel equal
// byte for byte to expected.zel, or no output file at all when there is no
// expected.zel. Each case runs in a fresh folder, so a left-over temporary
// file shows too.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

bool readFile(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  ss << in.rdbuf();
  out = ss.str();
  return true;
}

std::string fileOr(const std::string& path, const std::string& fallback) {
  std::string s;
  return readFile(path, s) ? s : fallback;
}

std::vector<std::string> listDir(const std::string& dir) {
  std::vector<std::string> names;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d)) {
      std::string n = e->d_name;
      if (n != "." && n != "..") names.push_back(n);
    }
    closedir(d);
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::string replaceAll(std::string s, const std::string& from, const std::string& to) {
  for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
    s.replace(at, from.size(), to);
  return s;
}

class Fixture : public testing::TestWithParam<std::string> {};

TEST_P(Fixture, GivesExactlyTheExpectedFilesAndStatus) {
  const std::string cas = std::string(C2ZEL_CASES_DIR) + "/" + GetParam();
  char pattern[] = "/tmp/c2zel_case_XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string dir = pattern;
  std::string source;
  ASSERT_TRUE(readFile(cas + "/source.c", source));
  {
    std::ofstream(dir + "/source.c", std::ios::binary) << source;
  }
  std::string command = "cd '" + dir + "' && '" + C2ZEL_BINARY + "' source.c out.zel";
  std::istringstream args(fileOr(cas + "/args", ""));
  for (std::string a; std::getline(args, a);)
    if (!a.empty()) command += " '" + a + "'";
  command += " > stdout 2> stderr";
  int raw = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(raw));
  int expectedStatus = std::atoi(fileOr(cas + "/status", "0").c_str());
  EXPECT_EQ(WEXITSTATUS(raw), expectedStatus);
  EXPECT_EQ(fileOr(dir + "/stdout", "?"), "");
  EXPECT_EQ(fileOr(dir + "/stderr", "?"), replaceAll(fileOr(cas + "/expected.stderr", ""), "@SOURCE@", "source.c"));
  std::string expected;
  if (readFile(cas + "/expected.zel", expected)) {
    EXPECT_EQ(fileOr(dir + "/out.zel", "(no output)"), expected);
    EXPECT_EQ(listDir(dir), (std::vector<std::string>{"out.zel", "source.c", "stderr", "stdout"}));
  } else {
    EXPECT_EQ(listDir(dir), (std::vector<std::string>{"source.c", "stderr", "stdout"}));
  }
  for (const std::string& n : listDir(dir)) unlink((dir + "/" + n).c_str());
  rmdir(dir.c_str());
}

std::vector<std::string> cases() {
  std::vector<std::string> out;
  for (const std::string& n : listDir(C2ZEL_CASES_DIR)) out.push_back(n);
  return out;
}

INSTANTIATE_TEST_SUITE_P(Cases, Fixture, testing::ValuesIn(cases()),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
