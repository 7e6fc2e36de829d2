// The programs under an address-space limit (as `ulimit -v` sets it): a tree
// deeper than the stack that can be reserved is refused with one line, and
// memory that runs out gives one line; both end with status 1 and an
// emptied output, on one thread or several, never a crash.
//
// Each run forks, sets the limit with setrlimit in the child and executes
// the program there. The sanitizers reserve terabytes of address space for
// their own tables, so under them these tests are skipped.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "../support/file_text.h"

namespace fs = std::filesystem;

namespace {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool SANITIZED = true;
#else
constexpr bool SANITIZED = false;
#endif

constexpr size_t MB = size_t{1} << 20;

using testfiles::readFile;
using testfiles::writeFile;

struct RunResult {
  int status = -1;  // the exit status, or 128 + the signal that ended it
  std::string out;
  std::string err;
};

class Limits : public ::testing::Test {
 protected:
  void SetUp() override {
    if (SANITIZED) GTEST_SKIP() << "the sanitizers need more address space than any limit here";
    dir_ = fs::temp_directory_path() / ("adjoint-limits-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    if (!HasFailure()) fs::remove_all(dir_);
  }
  fs::path path(const std::string& name) const { return dir_ / name; }

  // Runs program with args under an address-space limit of limitBytes (0:
  // none) and ADJOINT_THREADS=threads.
  RunResult run(const std::vector<std::string>& command, size_t limitBytes, int threads = 1) {
    const fs::path out = path("run.out"), err = path("run.err");
    pid_t child = ::fork();
    if (child == 0) {
      int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (o < 0 || e < 0 || ::dup2(o, 1) < 0 || ::dup2(e, 2) < 0 || ::chdir(dir_.c_str()) != 0) ::_exit(99);
      ::setenv("ADJOINT_THREADS", std::to_string(threads).c_str(), 1);
      if (limitBytes > 0) {
        struct rlimit limit = {limitBytes, limitBytes};
        if (::setrlimit(RLIMIT_AS, &limit) != 0) ::_exit(98);
      }
      std::vector<char*> argv;
      for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
      argv.push_back(nullptr);
      ::execv(argv[0], argv.data());
      ::_exit(97);
    }
    int raw = 0;
    ::waitpid(child, &raw, 0);
    RunResult result;
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    result.out = readFile(out);
    result.err = readFile(err);
    return result;
  }

  fs::path dir_;
};

std::string repeat(const std::string& text, int count) {
  std::string result;
  result.reserve(text.size() * static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) result += text;
  return result;
}

const std::string kValueX = "[ VAL_T [ VAR_T [+ NAME_A = x +] ] ]";
const std::string kValueY = "[ VAL_T [ VAR_T [+ NAME_A = y +] ] ]";

// y = - ... - x, depth negations.
std::string negations(int depth) {
  return "[ ASSGN_T " + kValueY + ' ' + repeat("[ MINUS_T ", depth) + kValueX + repeat(" ]", depth) + " ]\n";
}

const std::string kOldOutput = "[ BIND_T  ] \n[ LABEL_T  ] \n";

// 160 MB leaves room for the program and a stack of about 35 MB, far less
// than the 99 MB that 100,000 levels need.
constexpr size_t TIGHT = 160 * MB;

// The message names the depth the reserved stack holds, below the reader's
// own limit of 100,000. zelview and zelcheck put the file and line first;
// the located form has "PROGRAM: FILE:LINE[:COL]: error: " as where.
void expectTooDeep(const RunResult& run, const std::string& where = "", bool located = false) {
  const std::regex message(
      where + (located ? "tree" : "Error: ZEL tree") +
      " nested more than ([0-9]+) levels deep, the most that the stack this run could reserve "
      "\\(([0-9]+) MB\\) holds\n");
  std::smatch match;
  ASSERT_TRUE(std::regex_match(run.err, match, message)) << run.err;
  EXPECT_LT(std::stoi(match[1]), 100000);
  EXPECT_GT(std::stoi(match[1]), 1000);
}

TEST_F(Limits, GeneratorRefusesATreeDeeperThanItsStackOnAnyNumberOfThreads) {
  writeFile(path("deep.zel"), "[ BIND_T ]\n" + negations(10) + negations(99000) + negations(10));
  for (int threads : {1, 4}) {
    SCOPED_TRACE(threads);
    writeFile(path("out.zel"), kOldOutput);
    RunResult r = run({ADJOINT_BINARY, "deep.zel", "out.zel"}, TIGHT, threads);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    expectTooDeep(r);
    EXPECT_EQ(readFile(path("out.zel")), "");
    // Located: the place of the word the reader stopped at, on line 3.
    writeFile(path("out.zel"), kOldOutput);
    r = run({ADJOINT_BINARY, "--messages=located", "deep.zel", "out.zel"}, TIGHT, threads);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    expectTooDeep(r, "adjoint: deep\\.zel:3:[0-9]+: error: ", true);
    EXPECT_EQ(readFile(path("out.zel")), "");
  }
}

TEST_F(Limits, ViewerAndCheckerRefuseATreeDeeperThanTheirStack) {
  writeFile(path("deep.zel"), negations(99000));
  writeFile(path("small.zel"), negations(2));
  for (const std::vector<std::string>& command :
       {std::vector<std::string>{ZELVIEW_BINARY, "deep.zel"}, {ZELCHECK_BINARY, "deep.zel", "small.zel"}}) {
    SCOPED_TRACE(command[0]);
    RunResult r = run(command, TIGHT);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    const std::string program = fs::path(command[0]).filename().string();
    expectTooDeep(r, program + ": deep\\.zel:1: ");
    std::vector<std::string> located = command;
    located.insert(located.begin() + 1, "--messages=located");
    r = run(located, TIGHT);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    expectTooDeep(r, program + ": deep\\.zel:1: error: ", true);
  }
}

// Trees that the smaller stack holds are differentiated as without a limit,
// also with the threads the limit leaves room for.
TEST_F(Limits, TreesThatFitTheSmallerStackGiveTheUsualOutput) {
  std::string input = "[ BIND_T [+ GRAD_MAX = 2 +] ]\n";
  for (int i = 0; i < 40; ++i) input += negations(i % 2 ? 3 : 10000);
  writeFile(path("in.zel"), input);
  RunResult unlimited = run({ADJOINT_BINARY, "in.zel", "free.zel"}, 0, 1);
  ASSERT_EQ(unlimited.status, 0) << unlimited.err;
  const std::string expected = readFile(path("free.zel"));
  ASSERT_FALSE(expected.empty());
  for (int threads : {1, 4}) {
    SCOPED_TRACE(threads);
    RunResult r = run({ADJOINT_BINARY, "in.zel", "out.zel"}, TIGHT, threads);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(readFile(path("out.zel")) == expected);
  }
}

// A file of a gigabyte that takes no disk: the input is held whole, so it
// cannot be read under a limit of 256 MB.
void makeHugeSparseFile(const fs::path& file) {
  writeFile(file, "");
  fs::resize_file(file, 1024 * MB);
}

TEST_F(Limits, RunningOutOfMemoryIsOneLineAndStatusOne) {
  makeHugeSparseFile(path("huge.zel"));
  writeFile(path("small.zel"), negations(2));
  struct Case {
    std::vector<std::string> command;
    std::string message;
  };
  const std::vector<Case> cases = {
      {{ADJOINT_BINARY, "huge.zel", "out.zel"}, "adjoint: out of memory\n"},
      {{ZELVIEW_BINARY, "huge.zel"}, "zelview: out of memory\n"},
      {{ZELCHECK_BINARY, "huge.zel", "small.zel"}, "zelcheck: out of memory\n"},
      // Located: the file being read; zelcheck reads two and names neither.
      {{ADJOINT_BINARY, "--messages=located", "huge.zel", "out.zel"}, "adjoint: huge.zel: error: out of memory\n"},
      {{ZELVIEW_BINARY, "--messages=located", "huge.zel"}, "zelview: huge.zel: error: out of memory\n"},
      {{ZELCHECK_BINARY, "--messages=located", "huge.zel", "small.zel"}, "zelcheck: error: out of memory\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command[0]);
    writeFile(path("out.zel"), kOldOutput);
    RunResult r = run(c.command, 256 * MB);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, c.message);
    if (c.command[0] == ADJOINT_BINARY) {
      EXPECT_EQ(readFile(path("out.zel")), "");
    }
  }
}

// Memory that runs out in the middle of the statements, where the worker
// threads take it from the heap: the statement below holds 3,000,000
// arguments, about 36 MB of text and far more as trees.
TEST_F(Limits, RunningOutOfMemoryOnAnyThreadEmptiesTheOutput) {
  std::string input = "[ BIND_T ]\n";
  for (int i = 0; i < 200; ++i) input += negations(3);
  input += "[ ASSGN_T " + kValueY + " [ MUL_T " + kValueX + " [ CALL_T [ NAME_T [+ NAME_A = g +] ] [ LIST_T " +
           repeat("[ ICONST_T ] ", 3000000) + "] ] ] ]\n";
  for (int i = 0; i < 200; ++i) input += negations(3);
  writeFile(path("wide.zel"), input);
  for (int threads : {1, 4}) {
    SCOPED_TRACE(threads);
    writeFile(path("out.zel"), kOldOutput);
    RunResult r = run({ADJOINT_BINARY, "wide.zel", "out.zel"}, 200 * MB, threads);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "adjoint: out of memory\n");
    EXPECT_EQ(readFile(path("out.zel")), "");
    // Located, the line names the place of the thread that ran out: on one
    // thread, the wide statement's (line 202); on several, one that another
    // thread works on, or the input.
    writeFile(path("out.zel"), kOldOutput);
    r = run({ADJOINT_BINARY, "--messages=located", "wide.zel", "out.zel"}, 200 * MB, threads);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    if (threads == 1)
      EXPECT_EQ(r.err, "adjoint: wide.zel:202:1: error: out of memory\n");
    else
      EXPECT_TRUE(std::regex_match(r.err, std::regex("adjoint: wide\\.zel(:[0-9]+:1)?: error: out of memory\n")))
          << r.err;
    EXPECT_EQ(readFile(path("out.zel")), "");
  }
}

}  // namespace
