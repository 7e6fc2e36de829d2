// End-to-end cases: each folder under cases/ holds an input and what the
// program must produce from it, compared byte for byte.
//
//   input.zel     the input file (absent: no input file is created)
//   existing.zel  the output file as it is before the run (absent: there is none)
//   args          command-line arguments (default: input.zel output.zel)
//   expected.zel  the whole output file (absent: no output file may exist)
//   stdout, stderr, status   expected streams (absent: empty) and exit status (absent: 0)
//
// The program runs in a fresh copy of the folder, so messages that name a
// file name it as the case does.
#include <gtest/gtest.h>
#include <sys/wait.h>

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

std::vector<std::string> caseNames() { return casefolder::caseNames(E2E_CASES_DIR); }

class EndToEnd : public ::testing::TestWithParam<std::string> {};

TEST_P(EndToEnd, OutputMatchesExactly) {
  const fs::path source = fs::path(E2E_CASES_DIR) / GetParam();
  const fs::path work = casefolder::freshCopy(source, "adjoint-e2e-", {"input.zel"});
  if (fs::exists(source / "existing.zel")) fs::copy_file(source / "existing.zel", work / "output.zel");
  ASSERT_TRUE(casefolder::runAndCompareStreams(source, work, ADJOINT_BINARY, "input.zel output.zel"));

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

// Runs the generator on a generated input in a fresh folder; returns the
// exit status and fills the output file's text and standard error.
int runOnText(const std::string& name, const std::string& input, std::string& output, std::string& errors) {
  const fs::path work = fs::temp_directory_path() / ("adjoint-deep-" + std::to_string(::getpid()) + "-" + name);
  fs::remove_all(work);
  fs::create_directories(work);
  std::ofstream(work / "input.zel", std::ios::binary) << input;
  std::string command = "cd '" + work.string() + "' && '" + ADJOINT_BINARY +
                        "' input.zel output.zel > stdout.actual 2> stderr.actual";
  int raw = std::system(command.c_str());
  output = readFile(work / "output.zel");
  errors = readFile(work / "stderr.actual");
  fs::remove_all(work);
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

std::string repeat(const std::string& text, int count) {
  std::string result;
  result.reserve(text.size() * count);
  for (int i = 0; i < count; ++i) result += text;
  return result;
}

const std::string kValueX = "[ VAL_T [ VAR_T [+ NAME_A = x +] ] ]";
const std::string kValueY = "[ VAL_T [ VAR_T [+ NAME_A = y +] ] ]";

// The reader admits trees 100000 levels deep; every walk over them must fit
// the stack, and one level more is refused with a message.
TEST(DeepInput, PassiveSubtreeAtTheDepthLimitIsCopiedThrough) {
  const int depth = 99990;
  std::string input = "[ ASSGN_T " + kValueY + " [ MUL_T " + kValueX + ' ' + repeat("[ CALL_T ", depth) +
                      "[ CONST_T ]" + repeat(" ]", depth) + " ] ]\n";
  std::string output, errors;
  ASSERT_EQ(runOnText("passive", input, output, errors), 0) << errors;
  EXPECT_EQ(errors, "");
  // The generated block holds the subtree twice, in the forward statement
  // and as the partial of x, beside the one assembly call.
  size_t calls = 0;
  for (size_t at = output.find("CALL_T ["); at != std::string::npos; at = output.find("CALL_T [", at + 1)) ++calls;
  EXPECT_EQ(calls, 2u * depth + 1u);
}

TEST(DeepInput, DeepOperatorChainIsDifferentiated) {
  const int depth = 3000;
  std::string input = "[ ASSGN_T " + kValueY + ' ' + repeat("[ MINUS_T ", depth) + kValueX +
                      repeat(" ]", depth) + " ]\n";
  std::string output, errors;
  ASSERT_EQ(runOnText("minus", input, output, errors), 0) << errors;
  // An even number of negations: the derivative of y with respect to x is 1.
  EXPECT_NE(output.find("[ NAME_T [+ NAME_A = ad_adj_axpy_n +]  ] [ LIST_T [ CONST_T [+ VALUE_A = 1 +]  ] "
                        "[ DERIV_T [+ NAME_A = adj +] [ VAR_T [+ NAME_A = y +]  ]  ] "
                        "[ CONST_T [+ VALUE_A = 1.000000000000000e+00 +]  ]"),
            std::string::npos);
}

TEST(DeepInput, OneLevelBeyondTheLimitIsRefused) {
  const int depth = 100001;
  std::string output, errors;
  EXPECT_EQ(runOnText("over", repeat("[ BLOCK_T ", depth) + repeat(" ]", depth) + "\n", output, errors), 1);
  EXPECT_EQ(errors, "Error: ZEL tree nested more than 100000 levels deep\n");
  EXPECT_EQ(output, "");
}

// Wide trees: every walk along siblings is a loop, and appending keeps a
// tail, so a list of many nodes costs linear time and no stack.
TEST(LargeInput, ManySiblingsInOneArgumentList) {
  const int siblings = 200000;
  std::string input = "[ ASSGN_T " + kValueY + " [ MUL_T " + kValueX + " [ CALL_T [ NAME_T [+ NAME_A = g +] ] [ LIST_T " +
                      repeat("[ ICONST_T ] ", siblings) + "] ] ] ]\n";
  std::string output, errors;
  ASSERT_EQ(runOnText("siblings", input, output, errors), 0) << errors;
  size_t count = 0;
  for (size_t at = output.find("ICONST_T"); at != std::string::npos; at = output.find("ICONST_T", at + 1)) ++count;
  EXPECT_EQ(count, 2u * siblings);
}

// Two runs at once on different inputs, both writing output.zel: each
// writes beside the output and renames at the end, so the file is always one
// run's whole output, whichever ends last.
TEST(SharedOutput, TwoRunsAtOnceLeaveOneWholeOutput) {
  const fs::path work = fs::temp_directory_path() / ("adjoint-shared-" + std::to_string(::getpid()));
  fs::remove_all(work);
  fs::create_directories(work);
  std::string a, b;
  for (int i = 0; i < 4000; ++i)
    a += "[ ASSGN_T " + kValueY + " [ MUL_T " + kValueX + " [ MINUS_T " + kValueX + " ] ] ]\n";
  for (int i = 0; i < 6000; ++i)
    b += "[ ASSGN_T " + kValueX + " [ DIV_T [ ADD_T " + kValueY + ' ' + kValueX + " ] " + kValueY + " ] ]\n";
  std::ofstream(work / "a.zel", std::ios::binary) << a;
  std::ofstream(work / "b.zel", std::ios::binary) << b;
  const std::string adjoint = std::string("'") + ADJOINT_BINARY + "'";
  const std::string cd = "cd '" + work.string() + "' && ";
  ASSERT_EQ(std::system((cd + adjoint + " a.zel a.out && " + adjoint + " b.zel b.out").c_str()), 0);
  const std::string onlyA = readFile(work / "a.out"), onlyB = readFile(work / "b.out");
  ASSERT_NE(onlyA, onlyB);
  for (int round = 0; round < 6; ++round) {
    SCOPED_TRACE(round);
    std::string both = cd + "{ " + adjoint + " a.zel output.zel & " + adjoint +
                       " b.zel output.zel; second=$?; wait $!; first=$?; echo $first $second > status; }";
    ASSERT_EQ(std::system(both.c_str()), 0);
    EXPECT_EQ(readFile(work / "status"), "0 0\n");
    const std::string output = readFile(work / "output.zel");
    EXPECT_TRUE(output == onlyA || output == onlyB) << "a mixed output of " << output.size() << " bytes";
  }
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(work)) left.push_back(entry.path().filename().string());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"a.out", "a.zel", "b.out", "b.zel", "output.zel", "status"}));
  if (!HasFailure()) fs::remove_all(work);
}

// "-" as OUTPUT writes standard output directly: a file the caller appends
// to keeps what it held, also when the run fails (it is never emptied or
// cut); the output follows it whole after a success.
TEST(StandardOutput, AFileAppendedToKeepsItsBytes) {
  const fs::path work = fs::temp_directory_path() / ("adjoint-append-" + std::to_string(::getpid()));
  fs::remove_all(work);
  fs::create_directories(work);
  const fs::path cases(E2E_CASES_DIR);
  fs::copy_file(cases / "two_statements" / "input.zel", work / "good.zel");
  fs::copy_file(cases / "option_call_params_error" / "input.zel", work / "bad.zel");
  fs::copy_file(cases / "rejected_statements" / "input.zel", work / "rejected.zel");
  std::ofstream(work / "kept.zel", std::ios::binary) << "kept\n";
  auto run = [&](const std::string& args) {
    std::string command = "cd '" + work.string() + "' && '" + ADJOINT_BINARY + "' " + args +
                          " >> kept.zel 2> /dev/null";
    int raw = std::system(command.c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  };
  EXPECT_EQ(run("bad.zel -"), 1);
  EXPECT_EQ(readFile(work / "kept.zel"), "kept\n");
  EXPECT_EQ(run("good.zel -"), 0);
  EXPECT_EQ(readFile(work / "kept.zel"), "kept\n" + readFile(cases / "two_statements" / "expected.zel"));
  // --strict fails after the blocks are out: what was written stays.
  std::string before = readFile(work / "kept.zel");
  EXPECT_EQ(run("--strict rejected.zel -"), 1);
  std::string after = readFile(work / "kept.zel");
  ASSERT_GE(after.size(), before.size());
  EXPECT_EQ(after.substr(0, before.size()), before);
  EXPECT_EQ(after.substr(before.size()), readFile(cases / "rejected_statements" / "expected.zel")
                                             .substr(0, after.size() - before.size()));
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
