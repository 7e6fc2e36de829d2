// The whole run in-process on golden cases, with the blocks printed by one
// thread and by several: the output must be the same byte for byte, and a
// fault must be reported for the first faulty block whichever thread
// meets it.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "case_folder.h"
#include "translate.h"
#include "zel2c_error.h"

namespace {

namespace fs = std::filesystem;

std::string translated(const std::string& name, int threads, const std::string& generated = "generated.zel") {
  const fs::path cases(ZEL2C_CASES_DIR);
  const fs::path output = fs::temp_directory_path() / ("zel2c-translate-" + name + "-" + std::to_string(threads));
  std::ostringstream errors;
  zel2c::Paths paths{(cases / name / "source.c").string(), (cases / name / generated).string(), output.string()};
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
                       (fs::temp_directory_path() / "zel2c-translate-fault.c").string()};
    try {
      zel2c::translate(paths, errors, threads);
      ADD_FAILURE() << "no fault reported";
    } catch (const zel2c::Error& error) {
      EXPECT_EQ(std::string(error.what()),
                paths.generated + ":3: block 2 (in poly): the variable 'yy' is not an active value of the function "
                                  "in the plan");
    }
    EXPECT_FALSE(fs::exists(paths.output));
  }
}

}  // namespace
