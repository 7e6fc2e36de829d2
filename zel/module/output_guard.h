// The output file of a run, and what a failure leaves of it.
//
// A run that replaces its output writes it beside its final name, to a
// temporary file in the same folder (".NAME.XXXXXX"), and renames that into
// place when the run succeeds: the name always holds one run's whole
// output, even when two runs write it at once. The temporary file takes the
// permissions of the output it replaces (or those a new file gets). What
// cannot take that way is written directly:
//   - an output that is not a regular file (a pipe, a terminal, a device,
//     /dev/stdout): written as it comes;
//   - a regular file reached through a symbolic link, with other hard links,
//     or in a folder where no new file can be made: written over in place
//     and cut to the new length at the end, so that the link stays.
// From guard() to finish(), a failure (any exit through the library's
// fatal paths, out of memory) and a hang-up, interrupt or termination
// signal leave the output empty: the temporary file, emptied, is renamed
// into place, or the file written in place is emptied. A run killed
// outright (SIGKILL) leaves the old output as it was and its temporary file
// beside it.
#pragma once

#include <memory>
#include <string>

#include <zel/support/descriptor_io.h>

namespace zel {

class GuardedOutput {
 public:
  // Opens the output named name, or ends the run with "Module error: cannot
  // open NAME for writing" (its located form carries the system's reason,
  // zel/support/fatal.h). replace: the way described above; otherwise the
  // file is opened directly and emptied at once.
  static std::unique_ptr<GuardedOutput> open(const char* name, bool replace);
  // Writes to fd directly (a descriptor already open, such as a copy of
  // standard output), shown as name in messages, and closes it at the end;
  // neither a failure nor a signal touches what was written to it.
  static std::unique_ptr<GuardedOutput> direct(int fd, const char* name);

  // An output not finished yet is finished: it ends holding what was
  // written.
  ~GuardedOutput();
  GuardedOutput(const GuardedOutput&) = delete;
  GuardedOutput& operator=(const GuardedOutput&) = delete;

  OutputFile& file() { return *file_; }
  const std::string& name() const { return name_; }

  // From here on a failure empties the output (see above).
  void guard();
  // Puts what was written in place: renames the temporary file over the
  // name, or cuts a file written over in place; false when that fails,
  // with errno saying why. Afterwards a failure leaves the output alone.
  bool finish();

 private:
  enum class Way { Beside, InPlace, Direct };
  GuardedOutput(Way way, int fd, std::string name, std::string temporary);
  void release();

  Way way_;
  std::unique_ptr<OutputFile> file_;
  std::string name_;
  std::string temporary_;  // Beside: the file written until it is renamed
  bool signals_;           // a signal empties it too
  bool guarded_ = false;   // guard() was called
  bool finished_ = false;
};

}  // namespace zel
