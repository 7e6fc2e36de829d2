// The table of the chain's options against the two programs that read it:
// every row is in c2zel's and adjoint-c's usage and help, c2zel takes it
// where the row says (a binding, a function, a parser argument, the
// suffix, the depfile or its target) and
// adjoint-c hands it on to c2zel as it is. And the chain's failure: the
// line each form of place gives, and offsets turned into lines and columns.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "adjoint_c/options.h"
#include "c2zel/options.h"
#include "cfront/chain_failure.h"
#include "cfront/chain_options.h"

namespace {

// The pointers aim into the strings of words, so words must outlive the result and stay unchanged
// while it is used. There is no null entry at the end; callers pass the vector's size as the
// argument count.
std::vector<char*> argvOf(std::vector<std::string>& words) {
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(&w[0]);
  return argv;
}

// A value the row takes: its smallest whole number, or a word.
std::string valueFor(const cfront::ChainOption& row) {
  // A range with low above high is empty and marks a row that takes no number.
  return row.low <= row.high ? std::to_string(row.low) : "v";
}

// Whether the row's option applies to the --function before it.
bool appliesToAFunction(const cfront::ChainOption& row) {
  return row.target == cfront::OptionTarget::Independent || row.target == cfront::OptionTarget::Dependent;
}

// The option as given: a flag alone, or its name and a value; after a
// --function f when it applies to one.
std::vector<std::string> given(const cfront::ChainOption& row) {
  std::vector<std::string> words;
  // The function comes first because the option applies to the one named before it; the tests then
  // look the value up under "f".
  if (appliesToAFunction(row)) words = {"--function", "f"};
  words.push_back(row.name);
  if (!row.placeholder.empty()) words.push_back(valueFor(row));
  return words;
}

// The form in which the usages and helps show an option: a bare name for a flag, otherwise the
// name, a blank and the placeholder.
std::string nameAndValue(const cfront::ChainOption& row) {
  return row.placeholder.empty() ? row.name : row.name + " " + row.placeholder;
}

TEST(ChainOptions, EveryOptionIsInBothUsagesAndBothHelps) {
  for (const cfront::ChainOption& row : cfront::chainOptions()) {
    // The brackets stop a longer option from matching: "[--a]" is not found in "[--a-b]".
    const std::string inUsage = "[" + nameAndValue(row) + "]";
    // In the help, the two blanks before and the one after do the work of the brackets.
    const std::string inHelp = "  " + nameAndValue(row) + " ";
    EXPECT_NE(c2zel::USAGE.find(inUsage), std::string::npos) << row.name;
    EXPECT_NE(c2zel::HELP.find(inHelp), std::string::npos) << row.name;
    // adjoint-c's usage is two lines; its rows of the table are whole on one.
    EXPECT_NE(adjoint_c::USAGE.find(inUsage), std::string::npos) << row.name;
    EXPECT_NE(adjoint_c::HELP.find(inHelp), std::string::npos) << row.name;
  }
}

// Parses one command line for each row and checks the one place in the options that the row's
// target names.
TEST(ChainOptions, C2zelTakesEveryOptionWhereItsRowSays) {
  for (const cfront::ChainOption& row : cfront::chainOptions()) {
    std::vector<std::string> words = {"c2zel", "f.c", "f.zel"};
    for (const std::string& w : given(row)) words.push_back(w);
    std::vector<char*> argv = argvOf(words);
    c2zel::Options options;
    // The checks below read the parsed options, so a row that does not lead to a run ends the test
    // here.
    ASSERT_EQ(c2zel::parseOptions(static_cast<int>(argv.size()), argv.data(), options), c2zel::Request::Run)
        << row.name;
    // A flag has no value on the command line, so the row itself carries the one to expect.
    const std::string value = row.placeholder.empty() ? row.flagValue : valueFor(row);
    // There is no default case, so a compiler that warns about unhandled enumerators can point at
    // a new target without a check.
    switch (row.target) {
      case cfront::OptionTarget::Binding:
        EXPECT_NE(c2zel::bindingsLine(options, "0").find("[+ " + row.binding + " = " + value + " +]"),
                  std::string::npos)
            << row.name;
        break;
      case cfront::OptionTarget::Function:
        EXPECT_EQ(options.front.functions, std::vector<std::string>{value}) << row.name;
        break;
      case cfront::OptionTarget::Independent:
        // The name must be filed under f as an independent and must not show up among the
        // dependents.
        EXPECT_EQ(options.front.activity["f"].independents, std::vector<std::string>{value}) << row.name;
        EXPECT_TRUE(options.front.activity["f"].dependents.empty()) << row.name;
        break;
      case cfront::OptionTarget::Dependent:
        EXPECT_EQ(options.front.activity["f"].dependents, std::vector<std::string>{value}) << row.name;
        // Naming a dependent must not count as having named the independents.
        EXPECT_FALSE(options.front.activity["f"].independentsGiven) << row.name;
        break;
      case cfront::OptionTarget::ParserArgument:
        // Name and value are joined into one argument: a row named -X given v is kept as "-Xv".
        EXPECT_EQ(options.front.parserArgs, std::vector<std::string>{row.name + value}) << row.name;
        break;
      case cfront::OptionTarget::Reverse:
        EXPECT_TRUE(options.front.reverse) << row.name;
        break;
      case cfront::OptionTarget::AllowEmpty:
        EXPECT_TRUE(options.front.allowEmpty) << row.name;
        break;
      case cfront::OptionTarget::Suffix:
        EXPECT_EQ(options.front.suffix, value) << row.name;
        break;
      case cfront::OptionTarget::Depfile:
        EXPECT_EQ(options.depfile, value) << row.name;
        break;
      case cfront::OptionTarget::DepfileTarget:
        EXPECT_EQ(options.depfileTarget, value) << row.name;
        break;
    }
  }
}

TEST(ChainOptions, AdjointCHandsEveryOptionOnToC2zel) {
  for (const cfront::ChainOption& row : cfront::chainOptions()) {
    std::vector<std::string> words = {"adjoint-c", "f.c", "f_d.c"};
    for (const std::string& w : given(row)) words.push_back(w);
    std::vector<char*> argv = argvOf(words);
    adjoint_c::Options options;
    adjoint_c::parseOptions(static_cast<int>(argv.size()), argv.data(), options);
    // The words must arrive unchanged and in order, with the --function f that some rows need in
    // front.
    EXPECT_EQ(options.c2zelArgs, given(row)) << row.name;
  }
}

TEST(ChainOptions, AFlagGivenAValueIsAUsageError) {
  for (const cfront::ChainOption& row : cfront::chainOptions()) {
    // Only flags are tried; a row with a placeholder does take a value.
    if (!row.placeholder.empty()) continue;
    std::vector<std::string> words = {"c2zel", "f.c", "f.zel", row.name + "=1"};
    std::vector<char*> argv = argvOf(words);
    c2zel::Options options;
    try {
      c2zel::parseOptions(static_cast<int>(argv.size()), argv.data(), options);
      // Reached only when parseOptions did not throw, which is the failure this test looks for.
      ADD_FAILURE() << row.name << "=1 was taken";
    } catch (const cfront::ChainFailure& failure) {
      // Searching backwards from position 0 can match only at the start, so the message must begin
      // with this text while the rest of the usage stays free.
      EXPECT_EQ(failure.text.rfind(row.name + " takes no value (usage: c2zel ", 0), 0u) << failure.text;
    }
  }
}

struct LineCase {
  const char* name;
  cfront::ChainFailure failure;
  const char* line;
};

// Builds a failure that already has its place; line and column 0 give a file without a position.
cfront::ChainFailure at(const char* file, unsigned line, unsigned column, const char* text) {
  cfront::ChainFailure failure(text);
  failure.file = file;
  failure.line = line;
  failure.column = column;
  return failure;
}

class FailureLines : public ::testing::TestWithParam<LineCase> {};

TEST_P(FailureLines, NameThePlace) {
  EXPECT_EQ(cfront::failureLine("c2zel", GetParam().failure), GetParam().line);
}

// The place shrinks from row to row: file with line and column, file alone, and no file, where the
// program's name takes its place. The first member of each row names its test.
INSTANTIATE_TEST_SUITE_P(
    Forms, FailureLines,
    ::testing::Values(LineCase{"AtAPlace", at("f.c", 3, 16, "a goto"), "f.c:3:16: error: a goto"},
                      LineCase{"InAFile", at("f.c", 0, 0, "cannot read the file"), "f.c: error: cannot read the file"},
                      LineCase{"OfTheRun", cfront::ChainFailure("too many file names"), "c2zel: too many file names"}),
    [](const ::testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

struct PlaceCase {
  std::size_t offset;
  unsigned line, column;
};

// Lines and columns count from 1. Offset 2 is the first newline, so 1:3; offset 3 is the empty
// second line, 2:1; offset 5 is the d, 3:2. Offset 7 is the end of the text, 4:1, and 99 is held
// to that same end.
TEST(ChainFailure, AnOffsetBecomesALineAndAColumn) {
  const std::string text = "ab\n\ncd\n";
  for (const PlaceCase& c : {PlaceCase{0, 1, 1}, PlaceCase{2, 1, 3}, PlaceCase{3, 2, 1}, PlaceCase{5, 3, 2},
                             PlaceCase{7, 4, 1}, PlaceCase{99, 4, 1}}) {
    cfront::ChainFailure failure;
    failure.offset = c.offset;
    const cfront::ChainFailure placed = cfront::placedIn(failure, "f.c", text);
    EXPECT_EQ(placed.file, "f.c");
    EXPECT_EQ(placed.line, c.line) << c.offset;
    EXPECT_EQ(placed.column, c.column) << c.offset;
  }
}

TEST(ChainFailure, ARefusalCarriesItsOffsetUntilPlaced) {
  // Copied out of the handler so that the checks below run even if refuse returns without
  // throwing.
  cfront::ChainFailure caught;
  try {
    cfront::refuse(5, "a goto");
  } catch (const cfront::ChainFailure& failure) {
    caught = failure;
  }
  EXPECT_EQ(caught.offset, 5u);
  EXPECT_EQ(caught.file, "");
  EXPECT_EQ(cfront::failureLine("c2zel", cfront::placedIn(caught, "f.c", "ab\n\ncd\n")), "f.c:3:2: error: a goto");
}

}  // namespace
