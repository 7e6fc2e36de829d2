// The driver adjoint-c with stand-in stages: a copy of adjoint-c in a fresh
// folder beside three small shell scripts named c2zel, adjoint and zel2c.
// Being a copy, it runs the programs beside it, as an installed one does.
// The scripts log their arguments, write their output files from their
// inputs (so the output shows the order of the chain), and fail or end by a
// signal when the test asks (FAKE_FAIL_<stage>, FAKE_SIGNAL_<stage>), after
// writing their output, as a stage that leaves a partial file would; c2zel
// writes its plan file (its last argument) only when it succeeds; a stage
// asked to hang (FAKE_HANG_<stage>=FILE) writes its PID to FILE and sleeps.
// Checked: the arguments each stage gets, that the chain stops at the first
// failure with its status and leaves OUTPUT as it was, that OUTPUT keeps
// what it is (a pipe, a link, a device, its permissions), standard input
// and output as "-", that the temporary folder goes (also that of a killed
// run, with its stages) and --keep keeps without removing anything, the
// usage errors, a folder or an output that cannot be made, --help and
// --version.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../support/file_text.h"

namespace fs = std::filesystem;

namespace {

const char* const FAKE_STAGE = R"(#!/bin/sh
name=${0##*/}
printf '%s' "$name" >> "$FAKE_LOG"
for arg in "$@"; do printf ' [%s]' "$arg" >> "$FAKE_LOG"; done
echo >> "$FAKE_LOG"
case $name in
  c2zel) printf 'statements of %s\n' "$1" > "$2" ;;
  adjoint) shift $(($# - 2)); { cat "$1"; echo generated; } > "$2" ;;
  zel2c) { cat "$2"; echo "C of $1"; } > "$3" ;;
esac
eval "status=\${FAKE_FAIL_$name:-}"
if [ -n "$status" ]; then echo "$name: failing as asked" >&2; exit "$status"; fi
eval "signal=\${FAKE_SIGNAL_$name:-}"
if [ -n "$signal" ]; then kill -s "$signal" $$; fi
eval "parent=\${FAKE_TERM_PARENT_$name:-}"
if [ -n "$parent" ]; then kill -s TERM $PPID; exec sleep 30; fi
eval "hang=\${FAKE_HANG_$name:-}"
if [ -n "$hang" ]; then echo $$ > "$hang.new"; mv "$hang.new" "$hang"; exec sleep 30; fi
if [ "$name" = c2zel ]; then eval "plan=\${$#}"; printf 'plan of %s\n' "$1" > "$plan"; fi
exit 0
)";

using testfiles::readFile;
using testfiles::writeFile;

// Just one of status and signal tells how the run ended: an exit leaves signal at 0, and an end by
// signal leaves status at -1, which no exit status can equal.
struct Outcome {
  int status = -1;  // the exit status, -1 when ended by a signal
  int signal = 0;
  std::string out;
  std::string err;
};

class Driver : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/adjoint-c-test.XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
    fs::create_directories(root_ / "bin");
    fs::create_directories(root_ / "tmp");
    fs::create_directories(root_ / "work");
    fs::copy_file(ADJOINT_C_BINARY, root_ / "bin" / "adjoint-c");
    for (const char* stage : {"c2zel", "adjoint", "zel2c"}) {
      writeFile(root_ / "bin" / stage, FAKE_STAGE);
      fs::permissions(root_ / "bin" / stage, fs::perms::owner_all);
    }
    writeFile(root_ / "work" / "f.c", "double f(double x) { return x; }\n");
    setenv("FAKE_LOG", (root_ / "log").c_str(), 1);
    setenv("TMPDIR", (root_ / "tmp").c_str(), 1);
    for (const char* stage : {"c2zel", "adjoint", "zel2c"}) {
      unsetenv((std::string("FAKE_FAIL_") + stage).c_str());
      unsetenv((std::string("FAKE_SIGNAL_") + stage).c_str());
      unsetenv((std::string("FAKE_TERM_PARENT_") + stage).c_str());
      unsetenv((std::string("FAKE_HANG_") + stage).c_str());
    }
  }

  void TearDown() override {
    // A failed test keeps its tree, with the log and both streams, for inspection.
    if (!HasFailure()) fs::remove_all(root_);
  }

  // Runs the copy of adjoint-c in work/ with the arguments (each quoted),
  // standard input from input (a file in work/) when given.
  Outcome run(const std::vector<std::string>& args, const std::string& input = "") {
    std::string command = "cd '" + (root_ / "work").string() + "' && exec '" + (root_ / "bin" / "adjoint-c").string() + "'";
    for (const std::string& arg : args) command += " '" + arg + "'";
    if (!input.empty()) command += " < '" + input + "'";
    command += " > '" + (root_ / "stdout").string() + "' 2> '" + (root_ / "stderr").string() + "'";
    const int raw = std::system(command.c_str());
    Outcome result;
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    result.signal = WIFSIGNALED(raw) ? WTERMSIG(raw) : 0;
    result.out = readFile(root_ / "stdout");
    result.err = readFile(root_ / "stderr");
    return result;
  }

  std::string log() { return readFile(root_ / "log"); }
  fs::path work(const char* name) { return root_ / "work" / name; }

  // The folder the stages wrote into: that of c2zel's second argument.
  std::string stagesFolder() {
    // In "c2zel [f.c] [/tmp/a/statements.zel] ..." the first "] [" ends the source, and 3
    // characters further the path begins, giving "/tmp/a". With an empty log, begin wraps round to
    // 2 but end is npos, so the result is empty.
    const std::string text = log();
    const std::size_t begin = text.find("] [") + 3;
    const std::size_t end = text.find("/statements.zel]");
    return begin < end && end != std::string::npos ? text.substr(begin, end - begin) : std::string();
  }

  // Holds only while TMPDIR is the folder set in SetUp; a test that points it elsewhere must look
  // there itself.
  bool temporaryFoldersLeft() { return !fs::is_empty(root_ / "tmp"); }

  fs::path root_;
};

TEST_F(Driver, RunsTheThreeStagesInOrderAndWritesOutput) {
  const Outcome run = this->run({"f.c", "f_d.c", "--function", "f", "--grad-max", "3", "--inline", "-I", "inc",
                             "-D", "N=2", "--max-arity", "4", "--no-optimize"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(readFile(work("f_d.c")), "statements of f.c\ngenerated\nC of f.c\n");
  const std::string dir = stagesFolder();
  EXPECT_EQ(dir.rfind((root_ / "tmp" / "adjoint-c.").string(), 0), 0u) << dir;
  EXPECT_EQ(log(),
            "c2zel [f.c] [" + dir + "/statements.zel] [--function] [f] [--grad-max] [3] [--inline] [-I] [inc]"
            " [-D] [N=2] [--max-arity] [4] [--no-optimize] [--plan] [" + dir + "/plan.bin]\n"
            "adjoint [--messages=located] [" + dir + "/statements.zel] [" + dir + "/generated.zel]\n"
            "zel2c [f.c] [" + dir + "/generated.zel] [" + dir + "/output.c] [--plan] [" + dir + "/plan.bin]\n");
  EXPECT_FALSE(temporaryFoldersLeft());
}

TEST_F(Driver, OutputByTheOptionIsTheSameAsTheOperand) {
  for (const std::vector<std::string>& args : {std::vector<std::string>{"-o", "f_d.c", "f.c"},
                                               std::vector<std::string>{"f.c", "-of_d.c"}}) {
    fs::remove(work("f_d.c"));
    const Outcome run = this->run(args);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(readFile(work("f_d.c")), "statements of f.c\ngenerated\nC of f.c\n");
  }
}

TEST_F(Driver, JoinedOptionValuesAreHandedOnSeparately) {
  // The source and the output are told apart by their order alone, with options before, between
  // and after them. A short option is split after its letter, so -DM=a b becomes -D and "M=a b"
  // with its equals sign kept.
  const Outcome run = this->run({"--grad-max=2", "-Iinc dir", "f.c", "-DN", "--function=f", "f_d.c", "-DM=a b"});
  EXPECT_EQ(run.status, 0) << run.err;
  const std::string dir = stagesFolder();
  EXPECT_EQ(log().substr(0, log().find('\n')),
            "c2zel [f.c] [" + dir + "/statements.zel] [--grad-max] [2] [-I] [inc dir] [-D] [N] [--function] [f]"
            " [-D] [M=a b] [--plan] [" + dir + "/plan.bin]");
}

// The depfile c2zel writes names OUTPUT.c, what the build makes, as its
// target; one given after that is taken instead.
TEST_F(Driver, ADepfileNamesTheOutputAsItsTarget) {
  struct Case {
    std::vector<std::string> args;
    std::string c2zel;
  } cases[] = {
      {{"f.c", "f_d.c", "--depfile=f.d"}, "[--depfile-target] [f_d.c] [--depfile] [f.d]"},
      {{"f.c", "f_d.c", "--depfile", "f.d", "--depfile-target", "t"},
       "[--depfile-target] [f_d.c] [--depfile] [f.d] [--depfile-target] [t]"},
  };
  for (const Case& c : cases) {
    fs::remove(root_ / "log");  // the stages' log of this run alone
    const Outcome run = this->run(c.args);
    EXPECT_EQ(run.status, 0) << run.err;
    const std::string dir = stagesFolder();
    EXPECT_EQ(log().substr(0, log().find('\n')), "c2zel [f.c] [" + dir + "/statements.zel] " + c.c2zel + " [--plan] [" + dir + "/plan.bin]");
  }
}

// Handed on unchanged, -f.c would look like an option to a stage, so the driver must put ./ before
// it.
TEST_F(Driver, ASourceAfterTheEndOfTheOptionsReachesTheStagesAsAPath) {
  fs::copy_file(work("f.c"), work("-f.c"));
  const Outcome run = this->run({"--", "-f.c", "f_d.c"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(log().substr(0, log().find(']') + 1), "c2zel [./-f.c]");
  EXPECT_EQ(readFile(work("f_d.c")), "statements of ./-f.c\ngenerated\nC of ./-f.c\n");
}

// Each name in ran is followed by a blank, also the last, because the test builds its string that
// way from the log.
struct Failure {
  const char* stage;
  const char* ran;  // the stages that ran, in order
};

// GoogleTest finds this overload through the namespace of the type and uses it to show the
// parameter in messages.
void PrintTo(const Failure& failure, std::ostream* out) { *out << failure.stage; }

class DriverFailure : public Driver, public ::testing::WithParamInterface<Failure> {};

TEST_P(DriverFailure, StopsWithTheStagesStatusAndLeavesOutputAsItWas) {
  setenv((std::string("FAKE_FAIL_") + GetParam().stage).c_str(), "3", 1);
  writeFile(work("f_d.c"), "from an earlier run\n");
  const Outcome run = this->run({"f.c", "f_d.c"});
  EXPECT_EQ(run.status, 3);
  EXPECT_EQ(run.err, std::string(GetParam().stage) + ": failing as asked\n");
  std::string ran;
  std::istringstream lines(log());
  for (std::string line; std::getline(lines, line);) ran += line.substr(0, line.find(' ')) + " ";
  EXPECT_EQ(ran, GetParam().ran);
  EXPECT_EQ(readFile(work("f_d.c")), "from an earlier run\n") << "another run's OUTPUT is not this run's to remove";
  EXPECT_FALSE(temporaryFoldersLeft());
}

INSTANTIATE_TEST_SUITE_P(EachStage, DriverFailure,
                         ::testing::Values(Failure{"c2zel", "c2zel "}, Failure{"adjoint", "c2zel adjoint "},
                                           Failure{"zel2c", "c2zel adjoint zel2c "}),
                         [](const ::testing::TestParamInfo<Failure>& info) { return std::string(info.param.stage); });

TEST_F(Driver, AStageEndedBySignalIsNamedAndGivesStatus128PlusTheSignal) {
  setenv("FAKE_SIGNAL_adjoint", "SEGV", 1);
  const Outcome run = this->run({"f.c", "f_d.c"});
  // For SIGSEGV, number 11, this is 139.
  EXPECT_EQ(run.status, 128 + SIGSEGV);
  EXPECT_EQ(run.err, "adjoint-c: adjoint was ended by signal 11 (Segmentation fault)\n");
  EXPECT_EQ(log().find("zel2c"), std::string::npos);
  EXPECT_FALSE(fs::exists(work("f_d.c")));
  EXPECT_FALSE(temporaryFoldersLeft());
}

TEST_F(Driver, ASignalToTheDriverEndsTheStageAndTheDriverAfterItsCleanUp) {
  // The stand-in c2zel sends SIGTERM to adjoint-c and waits to be ended.
  setenv("FAKE_TERM_PARENT_c2zel", "1", 1);
  writeFile(work("f_d.c"), "from an earlier run\n");
  const Outcome run = this->run({"f.c", "f_d.c"});
  EXPECT_EQ(run.signal, SIGTERM);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(log().find("adjoint ["), std::string::npos);
  EXPECT_EQ(readFile(work("f_d.c")), "from an earlier run\n");
  EXPECT_FALSE(temporaryFoldersLeft());
}

TEST_F(Driver, AMissingStageIsAOneLineError) {
  fs::remove(root_ / "bin" / "zel2c");
  const Outcome run = this->run({"f.c", "f_d.c"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "adjoint-c: cannot run " + (root_ / "bin" / "zel2c").string() + ": No such file or directory\n");
  EXPECT_FALSE(fs::exists(work("f_d.c")));
  EXPECT_FALSE(temporaryFoldersLeft());
}

TEST_F(Driver, KeepWritesTheIntermediateFilesIntoTheFolderAndKeepsThem) {
  const Outcome run = this->run({"f.c", "f_d.c", "--keep", "kept"});
  EXPECT_EQ(run.status, 0) << run.err;
  // The folder reaches the stages as it was typed, relative to work.
  EXPECT_EQ(stagesFolder(), "kept");
  EXPECT_EQ(readFile(work("kept") / "statements.zel"), "statements of f.c\n");
  EXPECT_EQ(readFile(work("kept") / "generated.zel"), "statements of f.c\ngenerated\n");
  EXPECT_EQ(readFile(work("kept") / "plan.bin"), "plan of f.c\n");
  // The finished C file becomes OUTPUT and doesn't stay among the intermediate files.
  EXPECT_FALSE(fs::exists(work("kept") / "output.c"));
  EXPECT_EQ(readFile(work("f_d.c")), "statements of f.c\ngenerated\nC of f.c\n");
  EXPECT_FALSE(temporaryFoldersLeft());
}

// --keep writes the stages' files and removes nothing: neither SOURCE nor
// the user's notes in that folder, nor the file of an earlier run that this
// run's stages did not reach.
struct KeepCase {
  const char* name;
  const char* source;
  const char* keep;
  const char* failing;  // the stage asked to fail, or ""
};

void PrintTo(const KeepCase& keep, std::ostream* out) { *out << keep.name; }

class DriverKeep : public Driver, public ::testing::WithParamInterface<KeepCase> {};

TEST_P(DriverKeep, RemovesNothingItDidNotWrite) {
  const KeepCase& c = GetParam();
  const fs::path kept = root_ / "work" / c.keep;
  fs::create_directories(kept);
  if (!fs::exists(work(c.source))) fs::copy_file(work("f.c"), work(c.source));
  writeFile(kept / "generated.zel", "stale\n");
  writeFile(kept / "notes.txt", "the user's\n");
  if (*c.failing) setenv((std::string("FAKE_FAIL_") + c.failing).c_str(), "1", 1);
  const Outcome run = this->run({c.source, "f_d.c", "--keep", c.keep});
  EXPECT_EQ(run.status, *c.failing ? 1 : 0) << run.err;
  const std::string statements = std::string("statements of ") + c.source + "\n";
  EXPECT_EQ(readFile(kept / "statements.zel"), statements) << "a failed stage's file is kept for inspection";
  const bool generatorRan = std::string(c.failing) != "c2zel";
  EXPECT_EQ(readFile(kept / "generated.zel"), generatorRan ? statements + "generated\n" : "stale\n");
  EXPECT_EQ(readFile(kept / "notes.txt"), "the user's\n");
  EXPECT_EQ(readFile(work(c.source)), "double f(double x) { return x; }\n");
  EXPECT_FALSE(temporaryFoldersLeft());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DriverKeep,
    ::testing::Values(KeepCase{"ASourceNamedLikeTheFinishedOutput", "output.c", ".", ""},
                      KeepCase{"AStageThatFails", "f.c", "kept", "c2zel"},
                      KeepCase{"ASourceInTheKeptFolderAndAStageThatFails", "output.c", ".", "zel2c"}),
    [](const ::testing::TestParamInfo<KeepCase>& info) { return std::string(info.param.name); });

TEST_F(Driver, AKeptFolderInUseByAnotherRunGivesThisRunAFolderOfItsOwn) {
  fs::create_directories(work("kept"));
  writeFile(work("kept") / "statements.zel", "the other run's\n");
  const int other = open(work("kept").c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_EQ(flock(other, LOCK_EX), 0);
  const Outcome run = this->run({"f.c", "f_d.c", "--keep", "kept"});
  close(other);
  EXPECT_EQ(run.status, 0) << run.err;
  const std::string dir = stagesFolder();
  EXPECT_EQ(dir.rfind("kept/adjoint-c-kept.", 0), 0u) << dir;
  EXPECT_EQ(run.err, "adjoint-c: kept is in use by another run; this run keeps its files in " + dir + "\n");
  EXPECT_EQ(readFile(work("kept") / "statements.zel"), "the other run's\n");
  EXPECT_EQ(readFile(root_ / "work" / dir / "statements.zel"), "statements of f.c\n");
  EXPECT_EQ(readFile(work("f_d.c")), "statements of f.c\ngenerated\nC of f.c\n");
}

// A PID that no process has: that of a child that has ended.
pid_t endedPid() {
  const pid_t child = fork();
  if (child == 0) _exit(0);
  waitpid(child, nullptr, 0);
  return child;
}

TEST_F(Driver, AKilledDriverTakesItsStageWithItAndTheNextRunRemovesItsFolder) {
  // This test adopts the orphaned stage, to see how it ended.
  ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
  const fs::path hang = root_ / "stage.pid";
  setenv("FAKE_HANG_adjoint", hang.c_str(), 1);
  const pid_t driver = fork();
  if (driver == 0) {
    if (chdir((root_ / "work").c_str()) != 0) _exit(127);
    execl((root_ / "bin" / "adjoint-c").c_str(), "adjoint-c", "f.c", "f_d.c", static_cast<char*>(nullptr));
    _exit(127);
  }
  bool there = false;
  for (int tries = 0; tries < 1000 && !there; ++tries) {
    usleep(10000);
    there = fs::exists(hang);
  }
  ASSERT_TRUE(there) << "the stage did not start";
  const pid_t stage = std::stoi(readFile(hang));
  kill(driver, SIGKILL);
  waitpid(driver, nullptr, 0);
  int status = 0;
  ASSERT_EQ(waitpid(stage, &status, 0), stage);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the stage outlived the driver";
  prctl(PR_SET_CHILD_SUBREAPER, 0);
  EXPECT_TRUE(temporaryFoldersLeft());

  unsetenv("FAKE_HANG_adjoint");
  EXPECT_EQ(this->run({"f.c", "f_d.c"}).status, 0);
  EXPECT_FALSE(temporaryFoldersLeft()) << "the killed run's folder is still there";
}

// What a run removes of what it finds in the temporary folder: only the
// folders of its user's runs that no longer run.
struct Leftover {
  const char* name;  // PID stands for a PID
  enum Kind { Folder, LockedFolder, File } kind;
  bool live;  // the PID is one that runs
  bool removed;
};

TEST_F(Driver, ARunRemovesOnlyTheFoldersOfEndedRuns) {
  const Leftover leftovers[] = {
      {"adjoint-c.PID.abcdef", Leftover::Folder, false, true},
      {"adjoint-c.PID.ghijkl", Leftover::Folder, true, false},
      {"adjoint-c.PID.mnopqr", Leftover::LockedFolder, false, false},
      {"adjoint-c.PID.stuvwx", Leftover::File, false, false},
      {"adjoint-c.PID", Leftover::Folder, false, false},
      {"adjoint-c.PIDabcdefg", Leftover::Folder, false, false},
      {"adjoint-c.aBcDeF", Leftover::Folder, false, false},
  };
  const std::string ended = std::to_string(endedPid());
  const std::string live = std::to_string(getpid());
  std::vector<int> locks;
  std::vector<fs::path> paths;
  for (const Leftover& leftover : leftovers) {
    std::string name = leftover.name;
    const std::size_t pid = name.find("PID");
    if (pid != std::string::npos) name.replace(pid, 3, leftover.live ? live : ended);
    const fs::path path = root_ / "tmp" / name;
    paths.push_back(path);
    if (leftover.kind == Leftover::File) {
      writeFile(path, "the user's\n");
      continue;
    }
    fs::create_directories(path);
    writeFile(path / "statements.zel", "left\n");
    if (leftover.kind == Leftover::LockedFolder) {
      locks.push_back(open(path.c_str(), O_RDONLY | O_DIRECTORY));
      ASSERT_EQ(flock(locks.back(), LOCK_EX), 0);
    }
  }
  EXPECT_EQ(this->run({"f.c", "f_d.c"}).status, 0);
  for (std::size_t i = 0; i < paths.size(); ++i)
    EXPECT_EQ(fs::exists(paths[i]), !leftovers[i].removed) << paths[i].filename();
  for (int lock : locks) close(lock);
  EXPECT_EQ(std::distance(fs::directory_iterator(root_ / "tmp"), fs::directory_iterator()), 6);
}

TEST_F(Driver, AnOutputFolderOnAnotherFileSystemGetsACompleteFile) {
  // The stages write under TMPDIR; a different file system there makes the
  // result a copy beside OUTPUT and a rename instead of one rename.
  struct stat shm, here;
  if (stat("/dev/shm", &shm) != 0 || stat(root_.c_str(), &here) != 0 || shm.st_dev == here.st_dev ||
      access("/dev/shm", W_OK) != 0)
    GTEST_SKIP() << "no writable /dev/shm on another file system";
  char pattern[] = "/dev/shm/adjoint-c-test.XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  setenv("TMPDIR", pattern, 1);
  writeFile(work("f_d.c"), "from an earlier run\n");
  fs::permissions(work("f_d.c"), fs::perms(0640));
  const Outcome run = this->run({"f.c", "f_d.c"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(readFile(work("f_d.c")), "statements of f.c\ngenerated\nC of f.c\n");
  EXPECT_EQ(fs::status(work("f_d.c")).permissions(), fs::perms(0640));
  EXPECT_EQ(std::distance(fs::directory_iterator(root_ / "work"), fs::directory_iterator()), 2)
      << "only f.c and f_d.c";
  EXPECT_TRUE(fs::is_empty(pattern));
  fs::remove_all(pattern);
}

// An OUTPUT that is not a regular file stays what it is: a pipe gets the
// output through it, a symbolic link keeps pointing at the file that gets
// it, and a failed run removes neither.
TEST_F(Driver, AnOutputThatIsAPipeOrALinkIsWrittenThroughAndNeverRemoved) {
  ASSERT_EQ(mkfifo(work("pipe.c").c_str(), 0600), 0);
  // Both ends held here, so that adjoint-c's open does not wait; a pipe
  // replaced by a file would leave this one empty.
  const int pipe = open(work("pipe.c").c_str(), O_RDWR | O_NONBLOCK);
  ASSERT_GE(pipe, 0);
  EXPECT_EQ(this->run({"f.c", "pipe.c"}).status, 0);
  char got[256] = {};
  EXPECT_EQ(std::string(got, std::max<ssize_t>(read(pipe, got, sizeof got), 0)),
            "statements of f.c\ngenerated\nC of f.c\n");
  close(pipe);

  writeFile(work("target.c"), "the user's\n");
  fs::create_symlink("target.c", work("link.c"));
  EXPECT_EQ(this->run({"f.c", "link.c"}).status, 0);
  EXPECT_EQ(readFile(work("target.c")), "statements of f.c\ngenerated\nC of f.c\n");

  setenv("FAKE_FAIL_adjoint", "3", 1);
  for (const char* output : {"pipe.c", "link.c"}) {
    SCOPED_TRACE(output);
    EXPECT_EQ(this->run({"f.c", output}).status, 3);
    EXPECT_TRUE(fs::is_fifo(work("pipe.c")));
    EXPECT_TRUE(fs::is_symlink(work("link.c")));
  }
  EXPECT_FALSE(temporaryFoldersLeft());
}

// What /dev/stdout is, made in the test's folder: a link to the process's
// standard output.
TEST_F(Driver, AnOutputThatLinksToTheStandardOutputWritesIt) {
  fs::create_symlink("/proc/self/fd/1", work("stdout.c"));
  const Outcome run = this->run({"f.c", "stdout.c"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "statements of f.c\ngenerated\nC of f.c\n");
  EXPECT_TRUE(fs::is_symlink(work("stdout.c")));
}

TEST_F(Driver, AnOutputThatIsADeviceIsWrittenThroughAndNeverRemoved) {
  // A device node of the test's own, in its folder: the null device.
  const fs::path device = work("null.c");
  if (mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) GTEST_SKIP() << "cannot make a device node";
  const int probe = open(device.c_str(), O_WRONLY);
  if (probe < 0) GTEST_SKIP() << "devices cannot be opened on this file system";
  close(probe);
  EXPECT_EQ(this->run({"f.c", "null.c"}).status, 0) << readFile(root_ / "stderr");
  EXPECT_TRUE(fs::is_character_file(device));
  setenv("FAKE_FAIL_zel2c", "3", 1);
  EXPECT_EQ(this->run({"f.c", "null.c"}).status, 3);
  EXPECT_TRUE(fs::is_character_file(device));
  EXPECT_FALSE(temporaryFoldersLeft());
}

TEST_F(Driver, AnExistingOutputKeepsItsPermissions) {
  for (const fs::perms mode : {fs::perms(0640), fs::perms(0604), fs::perms(0400)}) {
    SCOPED_TRACE(static_cast<int>(mode));
    writeFile(work("f_d.c"), "from an earlier run\n");
    fs::permissions(work("f_d.c"), mode);
    EXPECT_EQ(this->run({"f.c", "f_d.c"}).status, 0) << readFile(root_ / "stderr");
    EXPECT_EQ(readFile(work("f_d.c")), "statements of f.c\ngenerated\nC of f.c\n");
    EXPECT_EQ(fs::status(work("f_d.c")).permissions(), mode);
    fs::remove(work("f_d.c"));
  }
}

// "-" is standard input as SOURCE and standard output as OUTPUT, also when
// a file of that name is there (which "./-" names); the stages get standard input as a file of
// the work folder, kept with --keep.
TEST_F(Driver, ADashIsStandardInputAndStandardOutput) {
  writeFile(work("-"), "the user's\n");
  const Outcome run = this->run({"-", "-", "--keep", "kept"}, "f.c");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "statements of kept/stdin.c\ngenerated\nC of kept/stdin.c\n");
  EXPECT_EQ(log().substr(0, log().find(']') + 1), "c2zel [kept/stdin.c]");
  EXPECT_EQ(readFile(work("kept") / "stdin.c"), readFile(work("f.c")));
  EXPECT_EQ(readFile(work("-")), "the user's\n");

  const Outcome source = this->run({"f.c", "-"});
  EXPECT_EQ(source.status, 0) << source.err;
  EXPECT_EQ(source.out, "statements of f.c\ngenerated\nC of f.c\n");
  EXPECT_EQ(readFile(work("-")), "the user's\n");

  const Outcome named = this->run({"./-", "-"});
  EXPECT_EQ(named.status, 0) << "the file named - is not standard output: " << named.err;
  EXPECT_EQ(named.out, "statements of ./-\ngenerated\nC of ./-\n");
  EXPECT_FALSE(temporaryFoldersLeft());
}

TEST_F(Driver, OutputThatIsTheSourceIsRefusedBeforeAnyStage) {
  // The two spellings differ as text, so the driver has to recognise the same file behind them
  // before it removes or replaces OUTPUT.
  const Outcome run = this->run({"f.c", "./f.c"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "adjoint-c: OUTPUT ./f.c is the source file itself\n");
  EXPECT_EQ(log(), "");
  EXPECT_EQ(readFile(work("f.c")), "double f(double x) { return x; }\n");
}

TEST_F(Driver, AKeepFolderThatIsAFileIsOneLineAndRunsNoStage) {
  writeFile(work("kept"), "the user's\n");
  const Outcome run = this->run({"f.c", "f_d.c", "--keep", "kept"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "adjoint-c: cannot make the folder kept: a file of that name exists\n");
  EXPECT_EQ(log(), "");
  EXPECT_EQ(readFile(work("kept")), "the user's\n");
}

TEST_F(Driver, ATemporaryParentThatIsMissingIsOneLineAndRunsNoStage) {
  setenv("TMPDIR", (root_ / "missing").c_str(), 1);
  const Outcome run = this->run({"f.c", "f_d.c"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err,
            "adjoint-c: cannot make a folder in " + (root_ / "missing").string() + ": No such file or directory\n");
  EXPECT_EQ(log(), "");
}

TEST_F(Driver, AnOutputThatCannotBeWrittenIsOneLineAndLeavesNoFolder) {
  const Outcome run = this->run({"f.c", "missing/f_d.c"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "adjoint-c: cannot write missing/f_d.c: No such file or directory\n");
  EXPECT_FALSE(temporaryFoldersLeft());
}

// The name becomes part of the test's name, so it may hold only letters, digits and underscores;
// err is the whole of the error stream, compared exactly.
struct UsageCase {
  const char* name;
  std::vector<std::string> args;
  const char* err;
};

void PrintTo(const UsageCase& usage, std::ostream* out) { *out << usage.name; }

class DriverUsage : public Driver, public ::testing::WithParamInterface<UsageCase> {};

TEST_P(DriverUsage, IsAOneLineErrorAndRunsNoStage) {
  writeFile(work("f_d.c"), "the user's\n");
  const Outcome run = this->run(GetParam().args);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, GetParam().err);
  EXPECT_EQ(log(), "");
  EXPECT_EQ(readFile(work("f_d.c")), "the user's\n") << "a usage error runs nothing and removes nothing";
}

const char* const USAGE_TEXT =
    "usage: adjoint-c SOURCE.c OUTPUT.c [--function NAME]... [--independent LIST]...\n"
    "                 [--dependent LIST]... [--grad-max N] [--reverse] [--inline] [--max-arity M]\n"
    "                 [--no-optimize] [--allow-empty] [-I DIR]... [-D NAME[=VALUE]]... [--suffix S]\n"
    "                 [--depfile FILE] [--depfile-target NAME] [--keep DIR] [--header FILE]\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, DriverUsage,
    ::testing::Values(
        UsageCase{"NoArguments", {}, USAGE_TEXT},
        UsageCase{"OneFile", {"f.c"}, "adjoint-c: SOURCE.c and OUTPUT.c are needed\n"},
        UsageCase{"ThreeFiles", {"f.c", "f_d.c", "g.c"}, "adjoint-c: unexpected argument 'g.c'\n"},
        UsageCase{"UnknownOption", {"f.c", "f_d.c", "--fast"},
                  "adjoint-c: unknown option '--fast' (adjoint-c --help lists the options)\n"},
        UsageCase{"ValueMissingAtTheEnd", {"f.c", "f_d.c", "--function"},
                  "adjoint-c: option --function needs a value\n"},
        UsageCase{"EmptyValue", {"f.c", "f_d.c", "--keep="}, "adjoint-c: option --keep needs a value\n"},
        UsageCase{"IncludeWithoutFolder", {"f.c", "f_d.c", "-I"}, "adjoint-c: option -I needs a value\n"},
        UsageCase{"FlagWithValue", {"f.c", "f_d.c", "--inline=yes"}, "adjoint-c: option --inline takes no value\n"},
        // Values the table's rows refuse are adjoint-c's own errors, not c2zel's.
        UsageCase{"NumberOutOfRange", {"f.c", "f_d.c", "--grad-max", "0"},
                  "adjoint-c: --grad-max needs a whole number from 1 to 1000000, not 0\n"},
        UsageCase{"NotANumber", {"f.c", "f_d.c", "--max-arity=2x"},
                  "adjoint-c: --max-arity needs a whole number from 0 to 32 (the largest arity of the run-time "
                  "library), not 2x\n"},
        UsageCase{"MacroWithoutName", {"f.c", "f_d.c", "-D=1"}, "adjoint-c: -D=1 names no macro\n"},
        UsageCase{"InputsWithoutAFunction", {"f.c", "f_d.c", "--independent", "x"},
                  "adjoint-c: --independent needs a --function before it\n"},
        UsageCase{"AnEmptyNameInAList", {"f.c", "f_d.c", "--function", "f", "--dependent", "y,,return"},
                  "adjoint-c: --dependent needs names separated by commas, not y,,return\n"},
        // --check takes SOURCE alone and its own options.
        UsageCase{"CheckWithOutput", {"--check", "f.c", "f_d.c"},
                  "adjoint-c: unexpected argument 'f_d.c' (--check writes no OUTPUT.c)\n"},
        UsageCase{"CheckWithoutSource", {"--check"}, "adjoint-c: SOURCE.c is needed\n"},
        UsageCase{"PointsWithoutCheck", {"f.c", "f_d.c", "--points", "3"}, "adjoint-c: option --points needs --check\n"},
        UsageCase{"NoPoints", {"--check", "f.c", "--points", "0"},
                  "adjoint-c: --points needs a whole number from 1 to 1000, not '0'\n"},
        // -o gives OUTPUT.c, --suffix a name's ending.
        UsageCase{"OutputTwice", {"f.c", "-o", "f_d.c", "g_d.c"},
                  "adjoint-c: unexpected argument 'g_d.c' (-o gives OUTPUT.c)\n"},
        UsageCase{"CheckWithDepfile", {"--check", "f.c", "--depfile", "f.d"},
                  "adjoint-c: --check writes no depfile (--depfile)\n"},
        UsageCase{"CheckWithHeader", {"--check", "f.c", "--header", "f_d.h"},
                  "adjoint-c: --check writes no header (--header)\n"},
        UsageCase{"SuffixNotAName", {"f.c", "f_d.c", "--suffix", "-d"},
                  "adjoint-c: --suffix needs letters, digits and _, not -d\n"},
        UsageCase{"NegativeSeed", {"--check", "f.c", "--seed=-1"},
                  "adjoint-c: --seed needs a whole number from 0 to 2^64-1, not '-1'\n"}),
    [](const ::testing::TestParamInfo<UsageCase>& info) { return std::string(info.param.name); });

TEST_F(Driver, HelpAndVersion) {
  Outcome run = this->run({"--help"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out.rfind(USAGE_TEXT, 0), 0u);
  EXPECT_NE(run.out.find("--keep DIR"), std::string::npos);
  EXPECT_EQ(run.err, "");
  // A source without an output is an error by itself, so this also shows that --version takes
  // precedence over that check.
  run = this->run({"f.c", "--version"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "adjoint-c " ADJOINT_VERSION "\n");
  EXPECT_EQ(log(), "");
}

}  // namespace
