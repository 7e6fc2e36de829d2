// Golden tests of zelview: every cases/NAME.zel is viewed by the program and
// its standard output compared byte for byte with cases/NAME.view (and, with
// --tree, with cases/NAME.tree when that file exists); standard error must be
// empty, the exit status 0 and the input unchanged. Then the command line:
// usage errors, --help and --version, standard input, bad input reported
// with the reader's messages after the file and line, on standard error,
// and files the generator writes with attributes longer than its input may
// hold.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void writeFile(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

struct Result {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs a shell command in dir, capturing both streams.
Result runIn(const fs::path& dir, const std::string& command) {
  std::string full = "cd '" + dir.string() + "' && " + command + " > stdout.actual 2> stderr.actual";
  int raw = std::system(full.c_str());
  Result run;
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  run.out = readFile(dir / "stdout.actual");
  run.err = readFile(dir / "stderr.actual");
  fs::remove(dir / "stdout.actual");
  fs::remove(dir / "stderr.actual");
  return run;
}

fs::path freshDir(const std::string& name) {
  fs::path dir = fs::temp_directory_path() / ("zelview-test-" + std::to_string(::getpid()) + "-" + name);
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

std::vector<std::string> caseNames() {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(ZELVIEW_CASES_DIR))
    if (entry.path().extension() == ".zel") names.push_back(entry.path().stem().string());
  std::sort(names.begin(), names.end());
  return names;
}

class Golden : public ::testing::TestWithParam<std::string> {};

TEST_P(Golden, ViewMatchesExactly) {
  const fs::path cases(ZELVIEW_CASES_DIR);
  const std::string name = GetParam();
  ASSERT_TRUE(fs::exists(cases / (name + ".view"))) << "missing " << name << ".view";
  fs::path dir = freshDir(name);
  fs::copy_file(cases / (name + ".zel"), dir / "in.zel");
  const std::string input = readFile(dir / "in.zel");

  Result view = runIn(dir, std::string("'") + ZELVIEW_BINARY + "' in.zel");
  EXPECT_EQ(view.status, 0);
  EXPECT_EQ(view.err, "");
  EXPECT_EQ(view.out, readFile(cases / (name + ".view")));

  if (fs::exists(cases / (name + ".tree"))) {
    Result tree = runIn(dir, std::string("'") + ZELVIEW_BINARY + "' --tree in.zel");
    EXPECT_EQ(tree.status, 0);
    EXPECT_EQ(tree.err, "");
    EXPECT_EQ(tree.out, readFile(cases / (name + ".tree")));
  }
  EXPECT_EQ(readFile(dir / "in.zel"), input) << "the input was changed";
  if (!HasFailure()) fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Cases, Golden, ::testing::ValuesIn(caseNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

// One line on standard error, nothing on standard output, status 1.
void expectUsageError(const std::string& args) {
  fs::path dir = freshDir("usage");
  writeFile(dir / "in.zel", "[ BIND_T ]\n");
  Result run = runIn(dir, std::string("'") + ZELVIEW_BINARY + "' " + args);
  EXPECT_EQ(run.status, 1) << args;
  EXPECT_EQ(run.out, "") << args;
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << args << ": " << run.err;
  EXPECT_EQ(run.err.back(), '\n') << args;
  fs::remove_all(dir);
}

TEST(CommandLine, NoFileIsAUsageError) { expectUsageError(""); }
TEST(CommandLine, TreeWithoutFileIsAUsageError) { expectUsageError("--tree"); }
TEST(CommandLine, UnknownOptionIsAUsageError) { expectUsageError("--bogus in.zel"); }
TEST(CommandLine, ShortUnknownOptionIsAUsageError) { expectUsageError("-x in.zel"); }
TEST(CommandLine, TwoFilesIsAUsageError) { expectUsageError("in.zel in.zel"); }

TEST(CommandLine, OptionAfterFileAndDoubleDash) {
  fs::path dir = freshDir("dash");
  writeFile(dir / "-in.zel", "[ BIND_T [+ K = v +] ]\n");
  Result run = runIn(dir, std::string("'") + ZELVIEW_BINARY + "' -- -in.zel");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "K = v\n");
  run = runIn(dir, std::string("'") + ZELVIEW_BINARY + "' ./-in.zel --tree");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "BIND_T K=v\n");
  fs::remove_all(dir);
}

TEST(CommandLine, EmptyFileGivesEmptyView) {
  fs::path dir = freshDir("empty");
  writeFile(dir / "in.zel", "");
  Result run = runIn(dir, std::string("'") + ZELVIEW_BINARY + "' in.zel");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "");
  fs::remove_all(dir);
}

TEST(CommandLine, HelpAndVersionGoToStandardOutput) {
  fs::path dir = freshDir("help");
  const std::string help =
      "usage: zelview [--tree] FILE\n"
      "Prints the ZEL file FILE (- for standard input) as code: bindings as\n"
      "KEY = value lines, statements in a C-like notation with D(x) for the\n"
      "derivative object of x; see zelview(1).\n"
      "\n"
      "  --tree     print the raw tree instead, one node per line\n"
      "  --help     print this help and exit\n"
      "  --version  print the version and exit\n"
      "  --messages=located  every message on standard error as\n"
      "                      zelview: FILE:LINE: error: TEXT\n"
      "  --messages=classic  the messages of earlier versions (the default)\n"
      "  -h         the same as --help; -- ends the options\n";
  struct Case {
    const char* args;
    std::string out;
  };
  for (const Case& c : {Case{"--help", help}, Case{"-h", help}, Case{"--tree --help missing.zel", help},
                        Case{"--version", "zelview 0.1.0\n"}, Case{"missing.zel --version", "zelview 0.1.0\n"}}) {
    Result run = runIn(dir, std::string("'") + ZELVIEW_BINARY + "' " + c.args);
    EXPECT_EQ(run.status, 0) << c.args;
    EXPECT_EQ(run.out, c.out) << c.args;
    EXPECT_EQ(run.err, "") << c.args;
  }
  fs::remove_all(dir);
}

// "-" reads standard input and gives what the file gives; "./-" is a file.
TEST(CommandLine, DashReadsStandardInput) {
  const fs::path cases(ZELVIEW_CASES_DIR);
  fs::path dir = freshDir("stdin");
  fs::copy_file(cases / "intrinsic2_input.zel", dir / "in.zel");
  writeFile(dir / "-", "[ BIND_T [+ K = v +] ]\n");
  const std::string binary = std::string("'") + ZELVIEW_BINARY + "'";
  Result view = runIn(dir, binary + " - < in.zel");
  EXPECT_EQ(view.status, 0);
  EXPECT_EQ(view.err, "");
  EXPECT_EQ(view.out, readFile(cases / "intrinsic2_input.view"));
  Result tree = runIn(dir, binary + " --tree - < in.zel");
  EXPECT_EQ(tree.status, 0);
  EXPECT_EQ(tree.err, "");
  EXPECT_EQ(tree.out, readFile(cases / "intrinsic2_input.tree"));
  Result file = runIn(dir, binary + " ./- < in.zel");
  EXPECT_EQ(file.status, 0);
  EXPECT_EQ(file.out, "K = v\n");
  fs::remove_all(dir);
}

// Bad input: the generator's message and status, read with the same reader;
// zelview writes nothing on standard output and the message, which the
// generator puts on standard output or standard error, on standard error.
struct BadInput {
  const char* name;
  const char* text;  // null: no file at all
  int line;          // where the reader stops; 0: the file cannot be opened
};

void PrintTo(const BadInput& bad, std::ostream* out) { *out << bad.name; }

class SameErrors : public ::testing::TestWithParam<BadInput> {};

TEST_P(SameErrors, AsTheGeneratorOnStandardError) {
  const BadInput& bad = GetParam();
  fs::path dir = freshDir(std::string("bad-") + bad.name);
  if (bad.text) writeFile(dir / "in.zel", bad.text);
  Result generator = runIn(dir, std::string("'") + ADJOINT_BINARY + "' in.zel out.zel");
  Result view = runIn(dir, std::string("'") + ZELVIEW_BINARY + "' in.zel");
  Result tree = runIn(dir, std::string("'") + ZELVIEW_BINARY + "' --tree in.zel");
  EXPECT_EQ(generator.status, 1);
  EXPECT_NE(generator.out + generator.err, "");
  std::vector<const Result*> runs{&view, &tree};
  Result piped;
  if (bad.text) {
    piped = runIn(dir, std::string("'") + ZELVIEW_BINARY + "' - < in.zel");
    runs.push_back(&piped);
  }
  // The reader's message, after the file and the line where it stopped.
  auto located = [&](const char* file) {
    return bad.line == 0 ? generator.out + generator.err
                         : std::string("zelview: ") + file + ":" + std::to_string(bad.line) + ": " + generator.err;
  };
  for (const Result* run : runs) {
    EXPECT_EQ(run->status, generator.status);
    EXPECT_EQ(run->out, "");
    EXPECT_EQ(run->err, located(run == &piped ? "standard input" : "in.zel"));
  }
  if (bad.text) {
    EXPECT_EQ(readFile(dir / "in.zel"), bad.text);
  }
  fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Inputs, SameErrors,
                         ::testing::Values(BadInput{"missing", nullptr, 0},
                                           BadInput{"not_zel", "hello world\n", 1},
                                           BadInput{"bad_type_word", "[ ( ]\n", 1},
                                           BadInput{"attribute_not_closed", "[ BIND_T [+ K = v ]\n", 1},
                                           BadInput{"attribute_without_equals", "[ BIND_T [+ novalue +] ]\n", 1},
                                           BadInput{"fault_on_line_3", "[ BIND_T ]\n[ VAL_T\n[ VAR_T [+ x +] ] ] ]\n", 3},
                                           BadInput{"not_zel_after_a_tree", "[ VAL_T ]\n\n  word ]\n", 3}),
                         [](const ::testing::TestParamInfo<BadInput>& info) { return info.param.name; });

// The located form: every message on standard error, the reader's as
// "zelview: FILE:LINE: error: TEXT" (the line where it stopped; the stream
// reader knows no column), a file that cannot be read as "zelview: FILE:
// error: TEXT: REASON", the usage errors as "zelview: error: TEXT"; the
// form holds for the words before the option too.
TEST(CommandLine, LocatedMessages) {
  struct Case {
    const char* args;
    const char* file;  // in.zel's text; null: none; "/": a folder
    const char* err;
  };
  const Case cases[] = {
      {"--messages=located in.zel", nullptr, "zelview: in.zel: error: cannot open for reading: No such file or directory\n"},
      {"--messages=located in.zel", "/", "zelview: in.zel: error: cannot open for reading: Is a directory\n"},
      {"--messages=located in.zel", "hello world\n", "zelview: in.zel:1: error: incorrect ZEL text format\n"},
      {"--tree --messages=located in.zel", "[ BIND_T [+ novalue +] ]\n", "zelview: in.zel:1: error: attribute without '='\n"},
      {"--messages=located in.zel", "[ BIND_T ]\n[ VAL_T\n[ VAR_T [+ x +] ] ] ]\n",
       "zelview: in.zel:3: error: attribute without '='\n"},
      {"--messages=located in.zel", "[ BIND_T [+ K = v ]\n", "zelview: in.zel:1: error: attribute not closed by ' +]'\n"},
      {"--messages=located - < in.zel", "[ ( ]\n", "zelview: -:1: error: incorrect ZEL text format\n"},
      {"--messages=located - < in.zel", "[ VAL_T ]\n\n  word ]\n", "zelview: -:3: error: incorrect ZEL text format\n"},
      {"--bogus --messages=located in.zel", "[ BIND_T ]\n",
       "zelview: error: unknown option --bogus (usage: zelview [--tree] FILE)\n"},
      {"--messages=located", nullptr, "zelview: error: usage: zelview [--tree] FILE\n"},
      {"--messages=located --messages=classic in.zel", "hello\n", "zelview: in.zel:1: Error: incorrect ZEL text format\n"},
  };
  for (const Case& c : cases) {
    fs::path dir = freshDir("located");
    if (c.file && std::string(c.file) == "/")
      fs::create_directories(dir / "in.zel");
    else if (c.file)
      writeFile(dir / "in.zel", c.file);
    Result run = runIn(dir, std::string("'") + ZELVIEW_BINARY + "' " + c.args);
    EXPECT_EQ(run.status, 1) << c.args;
    EXPECT_EQ(run.out, "") << c.args;
    EXPECT_EQ(run.err, c.err) << c.args;
    fs::remove_all(dir);
  }
}

TEST(CommandLine, DirectoryIsReportedAsTheGeneratorDoes) {
  fs::path dir = freshDir("directory");
  fs::create_directories(dir / "in.zel");
  Result generator = runIn(dir, std::string("'") + ADJOINT_BINARY + "' in.zel out.zel");
  Result view = runIn(dir, std::string("'") + ZELVIEW_BINARY + "' in.zel");
  EXPECT_EQ(view.status, 1);
  EXPECT_EQ(view.status, generator.status);
  EXPECT_EQ(generator.out, "Module error: cannot open in.zel for reading");
  EXPECT_EQ(view.out, "");
  EXPECT_EQ(view.err, generator.out + generator.err);
  fs::remove_all(dir);
}

// The generator's block for y = x0 * x1 * ... * x79 lists its 79
// temporaries in one VARS_A of more than 2,000 characters, more than the
// generator takes in an attribute of its input: the view still shows it.
TEST(GeneratedFiles, AttributesLongerThanTheGeneratorsInputLimit) {
  std::string product = "[ VAL_T [ VAR_T [+ NAME_A = x0 +] ] ]";
  for (int i = 1; i < 80; ++i)
    product = "[ MUL_T " + product + " [ VAL_T [ VAR_T [+ NAME_A = x" + std::to_string(i) + " +] ] ] ]";
  fs::path dir = freshDir("long-attribute");
  writeFile(dir / "in.zel", "[ ASSGN_T [ VAL_T [ VAR_T [+ NAME_A = y +] ] ] " + product + " ]\n");
  Result generator = runIn(dir, std::string("'") + ADJOINT_BINARY + "' in.zel out.zel");
  ASSERT_EQ(generator.status, 0) << generator.err;
  std::string generated = readFile(dir / "out.zel");
  size_t vars = generated.find("[+ VARS_A = ");
  ASSERT_NE(vars, std::string::npos);
  ASSERT_GT(generated.find(" +]", vars) - vars, size_t{2000});
  std::string declared = "// vars: ";
  for (int i = 0; i < 79; ++i) declared += (i ? ", !!loc_" : "!!loc_") + std::to_string(i);
  for (const char* option : {"", "--tree "}) {
    Result view = runIn(dir, std::string("'") + ZELVIEW_BINARY + "' " + option + "out.zel");
    EXPECT_EQ(view.status, 0) << option;
    EXPECT_EQ(view.err, "") << option;
    EXPECT_NE(view.out.find(*option ? "!!loc_77,!!loc_78," : declared + ", !!adj_0, "), std::string::npos) << option;
  }
  fs::remove_all(dir);
}

// A deep tree: y = x0 - (x1 - (x2 - ...)), nested 20000 levels, inside a loop.
TEST(Deep, DeepRightNestedSubtraction) {
  const int depth = 20000;
  std::string text = "[ ASSGN_T [ VAR_T [+ NAME_A = y +] ] ";
  for (int i = 0; i < depth; ++i) text += "[ SUB_T [ VAR_T [+ NAME_A = x +] ] ";
  text += "[ VAR_T [+ NAME_A = z +] ] ";
  for (int i = 0; i < depth; ++i) text += "] ";
  text += "]\n";
  fs::path dir = freshDir("deep");
  writeFile(dir / "in.zel", text);
  Result view = runIn(dir, std::string("'") + ZELVIEW_BINARY + "' in.zel");
  EXPECT_EQ(view.status, 0);
  EXPECT_EQ(view.err, "");
  std::string expected = "y = ";
  for (int i = 0; i < depth - 1; ++i) expected += "x - (";
  expected += "x - z";
  expected += std::string(depth - 1, ')');
  expected += ";\n";
  EXPECT_EQ(view.out, expected);

  Result tree = runIn(dir, std::string("'") + ZELVIEW_BINARY + "' --tree in.zel");
  EXPECT_EQ(tree.status, 0);
  EXPECT_EQ(tree.err, "");
  EXPECT_EQ(std::count(tree.out.begin(), tree.out.end(), '\n'), 2 + 2 * depth + 1);
  EXPECT_NE(tree.out.find(std::string(200, ' ') + "[depth 20001] VAR_T NAME_A=z\n"), std::string::npos);
  fs::remove_all(dir);
}

}  // namespace
