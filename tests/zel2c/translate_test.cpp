// The whole run in-process on golden cases, with the blocks printed by one
// thread and by several: the output must be the same byte for byte, and a
// fault must be reported for the first faulty block whichever thread
// meets it. The plan comes from the plan file alone: a mark only the file
// holds shows in the output, and a file that is missing, damaged, of
// another version, made from another source or for other statements is
// refused with its name and the reason, and no output is written.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "case_folder.h"
#include "cfront/chain_bindings.h"
#include "cfront/make_plan.h"
#include "cfront/plan_file.h"
#include "translate.h"
#include "cfront/chain_failure.h"

namespace {

namespace fs = std::filesystem;

// A file of this test's own in the temporary folder: the tests run side by
// side, each in a process of its own.
std::string ownTemporary(const std::string& suffix) {
  const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
  return (fs::temp_directory_path() / ("zel2c-translate-" + test + "-" + std::to_string(::getpid()) + suffix)).string();
}

// The plan of a golden case's source.c (no options), its key and its paths.
struct PlannedCase {
  cfront::PlanKey key;
  cfront::Plan plan;
  zel2c::Paths paths;
};

PlannedCase planned(const std::string& name, const std::string& suffix = "") {
  const fs::path cases(ZEL2C_CASES_DIR);
  PlannedCase c;
  c.paths = zel2c::Paths{(cases / name / "source.c").string(), (cases / name / "generated.zel").string(),
                         ownTemporary(suffix + ".c"), ownTemporary(suffix + ".plan")};
  c.key.sourceHash = cfront::sourceHash(casefolder::readFile(c.paths.source));
  std::ostringstream errors;
  EXPECT_TRUE(cfront::makePlan(c.paths.source, c.key.options, c.plan, errors)) << errors.str();
  return c;
}

void writePlan(const PlannedCase& c) {
  std::string problem;
  ASSERT_TRUE(cfront::writePlanFile(c.paths.plan, c.plan, c.key, problem)) << problem;
}

std::string translated(const std::string& name, int threads) {
  PlannedCase c = planned(name, std::to_string(threads));
  writePlan(c);
  zel2c::translate(c.paths, threads);
  std::string text = casefolder::readFile(c.paths.output);
  fs::remove(c.paths.output);
  fs::remove(c.paths.plan);
  return text;
}

TEST(Translate, EveryNumberOfThreadsWritesTheSameOutput) {
  for (const char* name : {"straight_line", "inline_loop", "no_optimize_piecewise", "helper_call"}) {
    const std::string expected = casefolder::readFile(fs::path(ZEL2C_CASES_DIR) / name / "output.c");
    for (int threads : {1, 2, 3}) EXPECT_EQ(translated(name, threads), expected) << name << ", " << threads;
  }
}

// The run in memory (translateText, the fuzz target's entry) gives the
// bytes the run through files writes, and the same failure, naming the
// same paths; it reads and writes no file.
TEST(Translate, TheRunInMemoryGivesWhatTheRunThroughFilesWrites) {
  for (const char* name : {"straight_line", "inline_loop", "helper_call"}) {
    PlannedCase c = planned(name);
    const std::string expected = casefolder::readFile(fs::path(ZEL2C_CASES_DIR) / name / "output.c");
    EXPECT_EQ(zel2c::translateText(c.paths, casefolder::readFile(c.paths.source),
                                   casefolder::readFile(c.paths.generated), cfront::encodePlan(c.plan, c.key), 1),
              expected)
        << name;
    EXPECT_FALSE(fs::exists(c.paths.output)) << name;
    EXPECT_FALSE(fs::exists(c.paths.plan)) << name;
  }
  PlannedCase c = planned("name_not_in_plan");
  try {
    zel2c::translateText(c.paths, casefolder::readFile(c.paths.source), casefolder::readFile(c.paths.generated),
                         cfront::encodePlan(c.plan, c.key), 1);
    ADD_FAILURE() << "no fault reported";
  } catch (const cfront::ChainFailure& error) {
    EXPECT_EQ(error.text, c.paths.generated +
                              ":3: block 2 (in poly): the variable 'yy' is not an active value of the function in "
                              "the plan");
  }
  try {
    zel2c::translateText(c.paths, casefolder::readFile(c.paths.source), casefolder::readFile(c.paths.generated),
                         "cfront-plan 4\n", 1);
    ADD_FAILURE() << "a cut-off plan was used";
  } catch (const cfront::ChainFailure& error) {
    EXPECT_EQ(error.text, c.paths.plan + ": not a usable plan file (it is cut off): run c2zel on " + c.paths.source +
                              " with --plan " + c.paths.plan + " again");
  }
}

TEST(Translate, AFaultIsReportedForTheFirstFaultyBlock) {
  PlannedCase c = planned("name_not_in_plan");
  writePlan(c);
  for (int threads : {1, 3}) {
    try {
      zel2c::translate(c.paths, threads);
      ADD_FAILURE() << "no fault reported";
    } catch (const cfront::ChainFailure& error) {
      EXPECT_EQ(error.text,
                c.paths.generated + ":3: block 2 (in poly): the variable 'yy' is not an active value of the function "
                                    "in the plan");
    }
    EXPECT_FALSE(fs::exists(c.paths.output));
  }
  fs::remove(c.paths.plan);
}

TEST(Translate, ThePlanFileIsWhatTheOutputIsMadeFrom) {
  PlannedCase c = planned("straight_line");
  // A mark that only the plan file holds shows in the output.
  c.plan.preamble += "/* from the plan file */\n";
  writePlan(c);
  zel2c::translate(c.paths, 1);
  const std::string expected = casefolder::readFile(fs::path(ZEL2C_CASES_DIR) / "straight_line" / "output.c");
  const std::string mark = "/* from the plan file */\n";
  std::string output = casefolder::readFile(c.paths.output);
  const std::size_t at = output.find(mark);
  ASSERT_NE(at, std::string::npos);
  EXPECT_EQ(output.erase(at, mark.size()), expected);
  fs::remove(c.paths.output);
  fs::remove(c.paths.plan);
}

// The bytes of an unusable plan file for the straight_line case, and the
// message that refuses it.
struct Unusable {
  const char* name;
  std::string (*bytes)(const PlannedCase& c);
  std::string (*message)(const PlannedCase& c);
};

std::string refusedAs(const PlannedCase& c, const std::string& reason) {
  return c.paths.plan + ": not a usable plan file (" + reason + "): run c2zel on " + c.paths.source +
         " with --plan " + c.paths.plan + " again";
}

const Unusable UNUSABLE[] = {
    {"missing", nullptr, [](const PlannedCase& c) { return refusedAs(c, "it cannot be read"); }},
    {"damaged",
     [](const PlannedCase& c) {
       std::string bytes = cfront::encodePlan(c.plan, c.key);
       bytes[bytes.size() / 2] ^= 1;
       return bytes;
     },
     [](const PlannedCase& c) { return refusedAs(c, "it is damaged or cut off"); }},
    {"another version",
     [](const PlannedCase& c) {
       std::string bytes = cfront::encodePlan(c.plan, c.key);
       return bytes.replace(0, std::string(cfront::PLAN_FILE_FORMAT).size(), "cfront-plan 0");
     },
     [](const PlannedCase& c) { return refusedAs(c, "it is of another version"); }},
    {"not a plan", [](const PlannedCase& c) { return casefolder::readFile(c.paths.generated); },
     [](const PlannedCase& c) { return refusedAs(c, "it is not a plan file"); }},
    {"another source",
     [](const PlannedCase& c) {
       cfront::PlanKey other = c.key;
       other.sourceHash = cfront::sourceHash("double f(double x) { return x; }\n");
       return cfront::encodePlan(c.plan, other);
     },
     [](const PlannedCase& c) {
       return c.paths.source + " is not the file c2zel read for " + c.paths.plan + " (its hash is " +
              c.key.sourceHash + ", the plan's is " + cfront::sourceHash("double f(double x) { return x; }\n") +
              "): run c2zel and adjoint on it again";
     }},
    {"other statements",
     [](const PlannedCase& c) {
       cfront::PlanKey other = c.key;
       other.options.parserArgs.push_back("-DN=1");
       return cfront::encodePlan(c.plan, other);
     },
     [](const PlannedCase& c) {
       cfront::PlanKey other = c.key;
       other.options.parserArgs.push_back("-DN=1");
       return c.paths.generated + " is not made from the statements of " + c.paths.plan + " (its AD_C_PLAN_KEY is " +
              cfront::planKeyHash(c.key) + ", the plan's key is " + cfront::planKeyHash(other) +
              "): give zel2c the plan file of the c2zel run that wrote them";
     }},
};

TEST(Translate, APlanFileThatCannotBeUsedIsRefused) {
  for (const Unusable& unusable : UNUSABLE) {
    PlannedCase c = planned("straight_line");
    fs::remove(c.paths.plan);
    if (unusable.bytes) testfiles::writeFile(c.paths.plan, unusable.bytes(c));
    try {
      zel2c::translate(c.paths, 1);
      ADD_FAILURE() << unusable.name << ": not refused";
    } catch (const cfront::ChainFailure& error) {
      EXPECT_EQ(error.text, unusable.message(c)) << unusable.name;
    }
    EXPECT_FALSE(fs::exists(c.paths.output)) << unusable.name;
    fs::remove(c.paths.plan);
  }
}

}  // namespace
