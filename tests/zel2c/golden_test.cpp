// Golden cases of the program: each folder of cases/ holds source.c and
// generated.zel (and optionally args, and output.before: an OUTPUT.c left
// from an earlier run), with the expected stdout, stderr and status and,
// when the run succeeds, the expected output.c byte for byte. The run is
// given plan.bin, the plan c2zel makes (without options) of planned.c when
// the case has one (the source as it was before it changed), else of
// source.c; a case may hold a plan.bin of its own instead. The output is
// compiled with the system C compiler, warnings as errors, given only the
// run-time library's folder; with a check.c beside it, it is linked with
// source.c and check.c, whose main compares F_d with derivatives worked out
// by hand, and run. A failing run must leave no output.c behind.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "case_folder.h"
#include "cfront/chain_bindings.h"
#include "cfront/make_plan.h"
#include "cfront/plan_file.h"

namespace {

namespace fs = std::filesystem;
using casefolder::readFile;

class Golden : public ::testing::TestWithParam<std::string> {};

int shell(const std::string& command) {
  int raw = std::system(command.c_str());
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

// Writes work/plan.bin, c2zel's plan of the case's planned.c or source.c.
void writePlan(const fs::path& source, const fs::path& work) {
  const fs::path planned = source / (fs::exists(source / "planned.c") ? "planned.c" : "source.c");
  cfront::PlanKey key;
  key.sourceHash = cfront::sourceHash(readFile(planned));
  cfront::Plan plan;
  std::ostringstream errors;
  ASSERT_TRUE(cfront::makePlan(planned.string(), key.options, plan, errors)) << errors.str();
  std::string problem;
  ASSERT_TRUE(cfront::writePlanFile((work / "plan.bin").string(), plan, key, problem)) << problem;
}

TEST_P(Golden, MatchesTheCase) {
  const fs::path source = fs::path(ZEL2C_CASES_DIR) / GetParam();
  const fs::path work = casefolder::freshCopy(source, "zel2c-golden-", {"source.c", "generated.zel", "plan.bin"});
  if (!fs::exists(work / "plan.bin")) {
    ASSERT_NO_FATAL_FAILURE(writePlan(source, work));
  }
  if (fs::exists(source / "output.before")) fs::copy_file(source / "output.before", work / "output.c");
  ASSERT_TRUE(casefolder::runAndCompareStreams(source, work, ZEL2C_BINARY,
                                               "source.c generated.zel output.c --plan plan.bin"));

  if (!fs::exists(source / "output.c")) {
    EXPECT_FALSE(fs::exists(work / "output.c")) << "a failed run left an output behind";
    for (const auto& entry : fs::directory_iterator(work))
      EXPECT_EQ(entry.path().filename().string().find(".zel2c-"), std::string::npos) << entry.path();
    return;
  }
  EXPECT_EQ(readFile(work / "output.c"), readFile(source / "output.c"));

  const std::string cc = std::string("'") + ZEL2C_CC + "' -std=c99 -Wall -Wextra -pedantic -Werror -I '" +
                         ZEL2C_RUNTIME_INCLUDE + "'";
  const std::string in = "cd '" + work.string() + "' && ";
  EXPECT_EQ(shell(in + cc + " -c output.c -o output.o"), 0) << "output.c does not compile warning-free";
  if (!fs::exists(source / "check.c")) return;
  fs::copy_file(source / "check.c", work / "check.c");
  ASSERT_EQ(shell(in + cc + " -c source.c -o source.o && " + cc + " -c check.c -o check.o && '" + ZEL2C_CC +
                  "' output.o source.o check.o -lm -o check"),
            0);
  EXPECT_EQ(shell(in + "./check"), 0) << "the derivatives differ from the ones worked out by hand";
}

INSTANTIATE_TEST_SUITE_P(Cases, Golden, ::testing::ValuesIn(casefolder::caseNames(ZEL2C_CASES_DIR)),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
