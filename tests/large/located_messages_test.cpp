// Located messages on large inputs: the statements are differentiated on
// several threads and their messages replayed in file order, so the located
// form must name the same places in the same order for any thread count,
// and every place must be where the statement it names opens. Reader errors
// found while the input is checked in parts must name their line too.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "large_inputs.h"

#include "../support/file_text.h"

namespace fs = std::filesystem;

namespace {

using testfiles::readFile;

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class LocatedMessages : public ::testing::Test {
 protected:
  void SetUp() override {
    work_ = fs::temp_directory_path() / ("adjoint-located-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(work_);
    fs::create_directories(work_);
  }
  void TearDown() override {
    if (!HasFailure()) fs::remove_all(work_);
  }
  void writeInput(const std::string& text) {
    input_ = text;
    std::ofstream(work_ / "input.zel", std::ios::binary) << text;
  }
  // Standard error of a run with the options and thread count.
  std::string run(const std::string& options, const char* threads, int expectedStatus) {
    std::string command = "cd '" + work_.string() + "' && ADJOINT_THREADS=" + threads + " '" + ADJOINT_BINARY +
                          "' " + options + " input.zel output.zel 2> stderr.txt > /dev/null";
    int raw = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(raw)) << command;
    EXPECT_EQ(WEXITSTATUS(raw), expectedStatus) << command;
    return readFile(work_ / "stderr.txt");
  }
  // The offset of line:column in the input.
  size_t offsetOf(long line, long column) const {
    size_t at = 0;
    for (long l = 1; l < line; ++l) at = input_.find('\n', at) + 1;
    return at + static_cast<size_t>(column - 1);
  }

  fs::path work_;
  std::string input_;
};

// Every line of the mixed input that the classic form reports is reported
// at the opening "[" of a statement, once per classic line, in the same
// order with one thread and with four.
TEST_F(LocatedMessages, NameEachStatementsOpeningForAnyThreadCount) {
  std::ostringstream text;
  large_inputs::mixedStatements(text, 2000);
  // Blank lines and indentation, so that lines and columns are not the
  // statement numbers.
  std::string spaced;
  for (const std::string& line : linesOf(text.str())) spaced += "\n  " + line + "\n";
  writeInput(spaced);
  std::string classic = run("", "1", 0);
  std::string one = run("--messages=located", "1", 0);
  std::string four = run("--messages=located", "4", 0);
  EXPECT_EQ(four, one);
  std::vector<std::string> classicLines = linesOf(classic), located = linesOf(one);
  ASSERT_EQ(located.size(), classicLines.size());
  ASSERT_GT(located.size(), 10u);
  long previousLine = 0;
  const std::string prefix = "adjoint: input.zel:";
  for (const std::string& line : located) {
    ASSERT_EQ(line.compare(0, prefix.size(), prefix), 0) << line;
    long l = 0, c = 0;
    char severity[16] = {};
    ASSERT_EQ(std::sscanf(line.c_str() + prefix.size(), "%ld:%ld: %15[a-z]:", &l, &c, severity), 3) << line;
    EXPECT_EQ(c, 3) << line;
    EXPECT_GE(l, previousLine) << line;
    previousLine = l;
    EXPECT_EQ(input_.compare(offsetOf(l, c), 2, "[ "), 0) << line;
    EXPECT_TRUE(std::string(severity) == "error" || std::string(severity) == "warning") << line;
  }
}

// A reader error late in a file that is checked in parts on several threads.
TEST_F(LocatedMessages, ReaderErrorInALaterPartNamesItsLine) {
  std::ostringstream text;
  large_inputs::manyStatements(text, 20000);
  std::string input = text.str();
  size_t place = input.size() * 3 / 4;
  place = input.find('\n', place) + 1;
  input.insert(place, "[ ASSGN_T\n   [+ NAME_A +] ]\n");
  writeInput(input);
  long line = 1;
  for (size_t i = 0; i < place; ++i) line += input[i] == '\n';
  std::string expected = "adjoint: input.zel:" + std::to_string(line + 1) + ":4: error: attribute without '='\n";
  EXPECT_EQ(run("--messages=located", "1", 1), expected);
  EXPECT_EQ(run("--messages=located", "4", 1), expected);
}

}  // namespace
