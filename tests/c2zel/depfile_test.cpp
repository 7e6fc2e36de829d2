// What c2zel --depfile writes: the headers the plan lists (every file the
// parser read besides SOURCE, each once, nested ones included, in the order
// first read) and the rule's text (absolute paths, make's escapes).
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "c2zel/depfile.h"
#include "cfront/make_plan.h"

namespace {

namespace fs = std::filesystem;

// The temporary stream closes at the end of the statement, so the text is in the file before
// anything reads it.
void writeFile(const fs::path& path, const std::string& text) { std::ofstream(path) << text; }

TEST(Depfile, ThePlanListsEveryHeaderReadOnce) {
  char folder[] = "/tmp/c2zel_depfile_XXXXXX";
  // mkdtemp writes the chosen name over the Xs, so folder has to be a writable array.
  ASSERT_NE(mkdtemp(folder), nullptr);
  const fs::path dir = folder;
  fs::create_directory(dir / "inc");
  // outer.h includes inner.h; size.h has no guard and is included twice.
  writeFile(dir / "inc" / "inner.h", "#define INNER 2\n");
  writeFile(dir / "inc" / "outer.h", "#include \"inner.h\"\n#define OUTER INNER\n");
  writeFile(dir / "size.h", "#define N 3\n");
  writeFile(dir / "f.c", "#include \"size.h\"\n#include <outer.h>\n#include \"size.h\"\n"
                         "double f(double x) { return N * OUTER * x; }\n");
  cfront::Options options;
  // The header outer.h lies in inc, not beside f.c, so this argument is what lets the parser find
  // it.
  options.parserArgs = {"-I" + (dir / "inc").string()};
  cfront::Plan plan;
  std::ostringstream errors;
  ASSERT_TRUE(cfront::makePlan((dir / "f.c").string(), options, plan, errors)) << errors.str();
  std::vector<std::string> headers;
  // Normalising removes dot segments, so the comparison does not depend on how the parser spelled
  // a path.
  for (const std::string& h : plan.headers) headers.push_back(fs::path(h).lexically_normal().string());
  // A header comes before those it includes, so outer.h precedes inner.h, and the second reading
  // of size.h adds nothing.
  EXPECT_EQ(headers, (std::vector<std::string>{(dir / "size.h").string(), (dir / "inc" / "outer.h").string(),
                                               (dir / "inc" / "inner.h").string()}));
  fs::remove_all(dir);
}

struct RuleCase {
  const char* name;
  std::string target, source;
  std::vector<std::string> headers;
  std::string rule;
};

class Rule : public ::testing::TestWithParam<RuleCase> {};

TEST_P(Rule, IsWhatMakeReads) {
  const RuleCase& c = GetParam();
  EXPECT_EQ(c2zel::depfileText(c.target, c.source, c.headers), c.rule);
}

// Relative paths are resolved against the folder the test runs in, so the expected text is built
// at run time.
const std::string HERE = fs::current_path().string();

// Each header follows a backslash and a newline, with no backslash after the last. In the final
// row a blank and a hash each get a backslash, and a dollar is doubled.
INSTANTIATE_TEST_SUITE_P(
    Table, Rule,
    ::testing::Values(
        RuleCase{"NoHeaders", "/b/f_d.c", "/s/f.c", {}, "/b/f_d.c: /s/f.c\n"},
        RuleCase{"OneHeaderALine", "/b/f_d.c", "/s/f.c", {"/s/a.h", "/usr/include/math.h"},
                 "/b/f_d.c: /s/f.c \\\n  /s/a.h \\\n  /usr/include/math.h\n"},
        RuleCase{"RelativeAndDottedPathsBecomeAbsolute", "out/../f_d.c", "f.c", {"./inc/a.h"},
                 HERE + "/f_d.c: " + HERE + "/f.c \\\n  " + HERE + "/inc/a.h\n"},
        RuleCase{"BlankHashAndDollarEscaped", "/b/f d.c", "/s/#f.c", {"/s/$a.h"},
                 "/b/f\\ d.c: /s/\\#f.c \\\n  /s/$$a.h\n"}),
    [](const ::testing::TestParamInfo<RuleCase>& info) { return std::string(info.param.name); });

}  // namespace
