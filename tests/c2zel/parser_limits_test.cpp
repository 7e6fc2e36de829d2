// c2zel at the limits of its stack and memory: an input nested deeper than
// the generator's trees is refused where it gets too deep; one that
// overflows the stack inside Clang's parser, or runs out of memory, ends
// in one line and exit status 1, never by a signal, also when adjoint-c
// runs it. Each input is made here, written into a fresh folder and given
// to the program.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include <zel/support/large_stack.h>

namespace {

struct Result {
  bool exited = false;
  int status = -1;
  std::string stderrText;
};

std::string repeated(const std::string& piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

// c2zel's command line, in the folder of source.c.
const std::string C2ZEL = "'" C2ZEL_BINARY "' source.c out.zel";

// Runs invocation (C2ZEL by default) on source, written to source.c in a
// fresh folder, under an address-space limit in KiB (0: none).
Result runOn(const std::string& source, long limitKiB = 0, const std::string& invocation = C2ZEL) {
  char pattern[] = "/tmp/c2zel_limits_XXXXXX";
  EXPECT_NE(mkdtemp(pattern), nullptr);
  const std::string dir = pattern;
  std::ofstream(dir + "/source.c") << source;
  std::string command = "cd '" + dir + "' && ulimit -c 0";
  if (limitKiB) command += " && ulimit -v " + std::to_string(limitKiB);
  command += " && " + invocation + " 2> stderr";
  int raw = std::system(("sh -c \"" + command + "\"").c_str());
  Result r;
  r.exited = WIFEXITED(raw);
  r.status = r.exited ? WEXITSTATUS(raw) : -1;
  std::ifstream in(dir + "/stderr");
  std::ostringstream text;
  text << in.rdbuf();
  r.stderrText = text.str();
  std::system(("rm -rf '" + dir + "'").c_str());
  return r;
}

struct Deep {
  const char* name;
  std::string source;
  std::string line;      // the one line of standard error
  long limitKiB = 0;     // the address-space limit, 0 for none
};

void PrintTo(const Deep& d, std::ostream* os) { *os << d.name; }

class DeepInput : public testing::TestWithParam<Deep> {};

TEST_P(DeepInput, EndsInOneLineAndStatusOne) {
  const Deep& d = GetParam();
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  if (d.limitKiB) GTEST_SKIP() << "a sanitizer's run-time does not start under an address-space limit";
#endif
  Result r = runOn(d.source, d.limitKiB);
  ASSERT_TRUE(r.exited) << d.name << " ended by a signal";
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  // Under a sanitizer c2zel parses on a larger stack (large_stack.h), so
  // Clang may get through what overflows a plain build, or the chain's own
  // depth check may stop it first: either way no signal, and a failure is
  // one error line with status 1.
  if (r.status == 0) {
    EXPECT_EQ(r.stderrText, "") << d.name;
    return;
  }
  EXPECT_EQ(r.status, 1) << d.name;
  EXPECT_EQ(std::count(r.stderrText.begin(), r.stderrText.end(), '\n'), 1) << r.stderrText;
  EXPECT_NE(r.stderrText.find(": error: "), std::string::npos) << r.stderrText;
#else
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.stderrText, d.line);
#endif
}

const std::string OUT_OF_STACK = "source.c: error: the C parser ran out of stack: the file nests too deeply\n";

INSTANTIATE_TEST_SUITE_P(
    Inputs, DeepInput,
    testing::Values(
        // A sum deeper than the generator takes: Clang parses it, and the chain
        // refuses it at its first term.
        Deep{"sum", "double f(double x)\n{\n    return " + repeated("x + ", MAX_TREE_DEPTH) + "x;\n}\n",
             "source.c:3:12: error: this statement nests more than " + std::to_string(MAX_TREE_DEPTH) +
                 " levels deep, the deepest tree the generator takes\n"},
        // Clang's own recursion overflows the stack first.
        Deep{"unary_minus", "double f(double x) { return " + repeated("- ", 45000) + "x; }\n", OUT_OF_STACK},
        Deep{"casts", "double f(double x) { return " + repeated("(double)", 40000) + "x; }\n", OUT_OF_STACK},
        Deep{"long_sum", "double f(double x) { return " + repeated("x + ", 1000000) + "x; }\n", OUT_OF_STACK},
        // Under an address-space limit the stack is smaller.
        Deep{"unary_plus_limited", "double f(double x) { return " + repeated("+ ", 20000) + "x; }\n", OUT_OF_STACK,
             300000}),
    [](const testing::TestParamInfo<Deep>& info) { return std::string(info.param.name); });

// A program that parses a C file: c2zel itself, or adjoint-c, which runs
// it. Running out of memory is a failure of the run, not of the source:
// adjoint-c names itself first, as in its own failures.
struct Parsing {
  const char* name;
  std::string invocation;
  std::string prefix;  // before "source.c: error: out of memory..."
};

void PrintTo(const Parsing& p, std::ostream* os) { *os << p.name; }

class OutOfMemory : public testing::TestWithParam<Parsing> {};

// A wide file (many small functions) under address-space limits from too
// small to start the program to enough: every run that starts either
// succeeds or says in one line that memory ran out, and some run does.
TEST_P(OutOfMemory, EndsInOneLineAndStatusOne) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "a sanitizer's run-time does not start under an address-space limit";
#endif
  const Parsing& p = GetParam();
  std::string source;
  for (int i = 0; i < 30000; ++i)
    source += "double f" + std::to_string(i) + "(double x) { double y = x * 2.0; y = y + x; return y * y; }\n";
  int outOfMemory = 0;
  for (long limit = 200000; limit <= 600000; limit += 50000) {
    Result r = runOn(source, limit, p.invocation);
    ASSERT_TRUE(r.exited) << "ended by a signal under ulimit -v " << limit;
    if (r.status == 127) continue;  // the loader could not map the libraries
    if (r.status == 0) continue;
    EXPECT_EQ(r.status, 1);
    const bool oneLine = r.stderrText == p.prefix + "source.c: error: out of memory while parsing\n" ||
                         r.stderrText == p.prefix + "source.c: error: out of memory\n";
    EXPECT_TRUE(oneLine) << "under ulimit -v " << limit << ":\n" << r.stderrText;
    ++outOfMemory;
  }
  EXPECT_GT(outOfMemory, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Programs, OutOfMemory,
    testing::Values(Parsing{"c2zel", C2ZEL, ""},
                    Parsing{"adjoint_c", "'" ADJOINT_C_BINARY "' source.c out_d.c", "adjoint-c: "}),
    [](const testing::TestParamInfo<Parsing>& info) { return std::string(info.param.name); });

}  // namespace
