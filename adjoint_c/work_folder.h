// The folders of the intermediate files between the stages.
//
// Every run makes a private temporary folder, $TMPDIR/adjoint-c.PID.XXXXXX
// (mkdtemp; /tmp without TMPDIR), and holds a lock on it (flock) while it
// runs; the folder goes with everything in it when adjoint-c ends, whether
// the chain succeeded or not. A run killed before it could remove its folder
// leaves it behind: the next run removes every such folder whose run no
// longer runs (its PID gone and its lock free). That sweep reads the whole
// temporary parent, which on a shared machine can hold hundreds of
// thousands of entries, so it runs in a process of its own beside the
// stages and is finished before the run ends. A process, not a thread:
// adjoint-c forks its stages while the sweep runs, and a fork beside a
// running thread leaves the child a copy of a process in mid-step.
//
// With --keep DIR the intermediate files go to DIR instead (made if
// missing) and stay. The run locks DIR for as long as it runs; when another
// run holds DIR, this one keeps its files in a folder of its own inside it
// (DIR/adjoint-c-kept.PID.XXXXXX) and says so, so that no run reads
// another's files. Nothing in DIR is removed: a file of an earlier run is
// replaced when this run's stage writes it. The finished output is always
// written to the temporary folder, never beside the user's files.
#pragma once

#include <string>

#include <sys/types.h>

namespace adjoint_c {

// A folder this run made or uses, and the lock it holds on it.
struct LockedFolder {
  std::string path;
  int lock = -1;  // an open descriptor of the folder, flock'ed
};

class WorkFolder {
 public:
  // Makes the temporary folder, starts removing what ended runs left in
  // the temporary parent and, with keepDir, takes the kept one; throws a
  // cfront::ChainFailure that says why it cannot.
  explicit WorkFolder(const std::string& keepDir);
  // Waits for the removal of what ended runs left, then removes the
  // temporary folder and what is in it (a kept one stays).
  ~WorkFolder();
  WorkFolder(const WorkFolder&) = delete;
  WorkFolder& operator=(const WorkFolder&) = delete;

  // The path of an intermediate file (in the kept folder with --keep).
  std::string file(const char* name) const { return kept_.path + "/" + name; }
  // The path zel2c writes the finished output to.
  std::string finishedOutput() const;
  // The file a stage's standard error goes to, for adjoint-c to pass on
  // once the stage has ended (stage_messages.h); named by the stage's
  // program, in the temporary folder.
  std::string messagesOf(const std::string& program) const;

 private:
  LockedFolder temporary_;
  LockedFolder kept_;  // the temporary folder itself without --keep
  pid_t sweep_ = -1;  // the process removing the folders of ended runs
};

// The names of the files in the folder.
constexpr const char* STATEMENTS_FILE = "statements.zel";
constexpr const char* GENERATED_FILE = "generated.zel";
constexpr const char* PLAN_FILE = "plan.bin";         // c2zel's plan, for zel2c
constexpr const char* STANDARD_INPUT_FILE = "stdin.c";  // SOURCE "-", as read
constexpr const char* OUTPUT_FILE = "output.c";       // in the temporary folder

}  // namespace adjoint_c
