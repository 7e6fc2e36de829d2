// The whole run in-process on golden cases, with the blocks printed by one
// thread and by several: the output must be the same byte for byte, and a
// fault must be reported for the first faulty block whichever thread
// meets it. With a plan file: a usable one is what the output is made
// from, an unusable one is named in a warning and the output is the same
// as without it.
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

std::string translated(const std::string& name, int threads, const std::string& generated = "generated.zel") {
  const fs::path cases(ZEL2C_CASES_DIR);
  const fs::path output = fs::temp_directory_path() / ("zel2c-translate-" + name + "-" + std::to_string(threads));
  std::ostringstream errors;
  zel2c::Paths paths{(cases / name / "source.c").string(), (cases / name / generated).string(), output.string(), ""};
  EXPECT_TRUE(zel2c::translate(paths, errors, threads));
  EXPECT_EQ(errors.str(), "");
  std::string text = casefolder::readFile(output);
  fs::remove(output);
  return text;
}

TEST(Translate, EveryNumberOfThreadsWritesTheSameOutput) {
  for (const char* name : {"straight_line", "inline_loop", "no_optimize_piecewise", "helper_call"}) {
    const std::string expected = casefolder::readFile(fs::path(ZEL2C_CASES_DIR) / name / "output.c");
    for (int threads : {1, 2, 3}) EXPECT_EQ(translated(name, threads), expected) << name << ", " << threads;
  }
}

TEST(Translate, AFaultIsReportedForTheFirstFaultyBlock) {
  const fs::path cases(ZEL2C_CASES_DIR);
  for (int threads : {1, 3}) {
    std::ostringstream errors;
    zel2c::Paths paths{(cases / "name_not_in_plan" / "source.c").string(),
                       (cases / "name_not_in_plan" / "generated.zel").string(),
                       (fs::temp_directory_path() / "zel2c-translate-fault.c").string(), ""};
    try {
      zel2c::translate(paths, errors, threads);
      ADD_FAILURE() << "no fault reported";
    } catch (const cfront::ChainFailure& error) {
      EXPECT_EQ(error.text,
                paths.generated + ":3: block 2 (in poly): the variable 'yy' is not an active value of the function "
                                  "in the plan");
    }
    EXPECT_FALSE(fs::exists(paths.output));
  }
}

// The plan of the straight_line case (no options), its key and its paths.
struct PlannedCase {
  cfront::PlanKey key;
  cfront::Plan plan;
  zel2c::Paths paths;
};

// A file of this test's own in the temporary folder: the tests run side by
// side, each in a process of its own.
std::string ownTemporary(const std::string& suffix) {
  const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
  return (fs::temp_directory_path() / ("zel2c-translate-" + test + "-" + std::to_string(::getpid()) + suffix)).string();
}

PlannedCase plannedStraightLine() {
  const fs::path cases(ZEL2C_CASES_DIR);
  PlannedCase c;
  c.paths = zel2c::Paths{(cases / "straight_line" / "source.c").string(),
                         (cases / "straight_line" / "generated.zel").string(), ownTemporary(".c"),
                         ownTemporary(".plan")};
  c.key.sourceHash = cfront::sourceHash(casefolder::readFile(c.paths.source));
  std::ostringstream errors;
  EXPECT_TRUE(cfront::makePlan(c.paths.source, c.key.options, c.plan, errors)) << errors.str();
  return c;
}

TEST(Translate, AUsablePlanFileIsWhatTheOutputIsMadeFrom) {
  PlannedCase c = plannedStraightLine();
  // A mark that only the plan file holds shows in the output.
  c.plan.preamble += "/* from the plan file */\n";
  std::string problem;
  ASSERT_TRUE(cfront::writePlanFile(c.paths.plan, c.plan, c.key, problem)) << problem;
  std::ostringstream errors;
  EXPECT_TRUE(zel2c::translate(c.paths, errors, 1));
  EXPECT_EQ(errors.str(), "");
  const std::string expected = casefolder::readFile(fs::path(ZEL2C_CASES_DIR) / "straight_line" / "output.c");
  const std::string mark = "/* from the plan file */\n";
  std::string output = casefolder::readFile(c.paths.output);
  const std::size_t at = output.find(mark);
  ASSERT_NE(at, std::string::npos);
  EXPECT_EQ(output.erase(at, mark.size()), expected);
  fs::remove(c.paths.output);
  fs::remove(c.paths.plan);
}

TEST(Translate, WithAUsablePlanFileTheSourceIsNotParsed) {
  // Bindings whose parser argument the C parser refuses: only a run that
  // takes the plan from the file, without parsing, succeeds.
  PlannedCase c = plannedStraightLine();
  std::string generated = casefolder::readFile(c.paths.generated);
  const std::string empty = "AD_C_PARSER_ARGS =  +]";
  ASSERT_NE(generated.find(empty), std::string::npos);
  generated.replace(generated.find(empty), empty.size(), "AD_C_PARSER_ARGS = --no-such-flag +]");
  c.paths.generated = ownTemporary(".zel");
  testfiles::writeFile(c.paths.generated, generated);
  const std::string plan = c.paths.plan;
  c.paths.plan.clear();
  std::ostringstream parsing;
  EXPECT_FALSE(zel2c::translate(c.paths, parsing, 1));
  EXPECT_NE(parsing.str().find("no-such-flag"), std::string::npos) << parsing.str();

  c.paths.plan = plan;
  c.key.options.parserArgs = {"--no-such-flag"};
  std::string problem;
  ASSERT_TRUE(cfront::writePlanFile(c.paths.plan, c.plan, c.key, problem)) << problem;
  std::ostringstream errors;
  EXPECT_TRUE(zel2c::translate(c.paths, errors, 1));
  EXPECT_EQ(errors.str(), "");
  EXPECT_EQ(casefolder::readFile(c.paths.output),
            casefolder::readFile(fs::path(ZEL2C_CASES_DIR) / "straight_line" / "output.c"));
  for (const std::string& file : {c.paths.generated, c.paths.output, c.paths.plan}) fs::remove(file);
}

TEST(Translate, AnUnusablePlanFileIsNamedAndTheOutputIsTheSame) {
  struct Case {
    const char* name;
    const char* reason;
  };
  const std::string expected = casefolder::readFile(fs::path(ZEL2C_CASES_DIR) / "straight_line" / "output.c");
  for (const Case& unusable : {Case{"missing", "it cannot be read"},
                               Case{"other options", "it was made with other options"},
                               Case{"other source", "it was made from another source"},
                               Case{"damaged", "it is damaged or cut off"},
                               Case{"not a plan", "it is not a plan file"}}) {
    PlannedCase c = plannedStraightLine();
    const std::string name = unusable.name;
    std::string bytes;
    if (name == "other options") {
      cfront::PlanKey other = c.key;
      other.options.parserArgs.push_back("-DN=1");
      bytes = cfront::encodePlan(c.plan, other);
    } else if (name == "other source") {
      cfront::PlanKey other = c.key;
      other.sourceHash = cfront::sourceHash("double f(double x) { return x; }\n");
      bytes = cfront::encodePlan(c.plan, other);
    } else if (name == "damaged") {
      bytes = cfront::encodePlan(c.plan, c.key);
      bytes[bytes.size() / 2] ^= 1;
    } else if (name == "not a plan") {
      bytes = casefolder::readFile(c.paths.generated);
    }
    fs::remove(c.paths.plan);
    if (name != "missing") testfiles::writeFile(c.paths.plan, bytes);
    std::ostringstream errors;
    EXPECT_TRUE(zel2c::translate(c.paths, errors, 1)) << name;
    EXPECT_EQ(errors.str(), "zel2c: warning: the plan file " + c.paths.plan + " is not used (" + unusable.reason +
                                "): the plan is made from " + c.paths.source + " again\n");
    EXPECT_EQ(casefolder::readFile(c.paths.output), expected) << name;
    fs::remove(c.paths.output);
    fs::remove(c.paths.plan);
  }
}

}  // namespace
