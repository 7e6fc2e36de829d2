// The output of a run; see output_guard.h.
//
// One output at a time is guarded: the state below is the process's, since
// the failure cleanup and the signal handlers that use it have no other way
// to find it. The handlers only make calls that are safe in a signal
// handler (dup, dup2, open, ftruncate, rename, nanosleep, raise). The
// temporary file beside the output and its rename into place are those of
// zel/support/whole_file.h.
#include <zel/module/output_guard.h>

#include <errno.h>
#include <pthread.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <atomic>

#include <zel/support/fatal.h>
#include <zel/support/whole_file.h>

namespace zel {

namespace {

// The guarded output: its descriptor (-1: none), and for an output written
// beside its name the temporary file's name and the final one.
std::atomic<int> guardedFd{-1};
const void* guardedOwner = nullptr;  // the GuardedOutput; only the run's thread uses it
const char* guardedTemporary = nullptr;
const char* guardedName = nullptr;

// 0 while the output is written, 1 while the run puts it in place, 2 once
// a failure or a signal empties it, 3 once it is in place. Whichever of 1
// and 2 comes first holds: a run that puts the output in place is not
// emptied (a signal still ends it, once the output is in place), and one
// that is being emptied never finishes.
enum GuardState { WRITING, FINISHING, EMPTIED, IN_PLACE };
std::atomic<int> guardState{WRITING};

// Other threads may be writing: the output's descriptor is turned to
// /dev/null first, so that no later write reaches the file, and the file is
// emptied twice, the second time after any write under way has ended. An
// output written beside its name is then renamed into place, empty.
void emptyGuarded() {
  int writing = WRITING;
  int fd = guardedFd.load();
  if (fd < 0 || !guardState.compare_exchange_strong(writing, EMPTIED)) return;
  int file = ::dup(fd);
  int null = ::open("/dev/null", O_WRONLY);
  if (null >= 0) ::dup2(null, fd);
  if (file < 0) return;
  (void)::ftruncate(file, 0);
  struct timespec pause = {0, 2000000};
  ::nanosleep(&pause, nullptr);
  (void)::ftruncate(file, 0);
  if (guardedTemporary) (void)::rename(guardedTemporary, guardedName);
}

// The failure cleanup: the process ends next (or a harness that runs the
// program in-process leaves the run), so the output is left alone after.
void emptyOnFailure() {
  emptyGuarded();
  guardedFd = -1;
}

constexpr int EMPTYING_SIGNALS[] = {SIGHUP, SIGINT, SIGTERM};
struct sigaction previousActions[3];
bool catchingSignals = false;  // only the run's thread changes it

// The action is back to the default (SA_RESETHAND); it acts once this
// returns. The thread that puts the output in place blocks these signals
// meanwhile, so a signal that comes then waits here, on another thread, for
// the output to be whole.
void emptyAndStop(int signal) {
  emptyGuarded();
  struct timespec pause = {0, 1000000};
  while (guardState.load() == FINISHING) ::nanosleep(&pause, nullptr);
  ::raise(signal);
}

void blockEmptyingSignals(sigset_t* previous) {
  sigset_t blocked;
  sigemptyset(&blocked);
  for (int signal : EMPTYING_SIGNALS) sigaddset(&blocked, signal);
  pthread_sigmask(SIG_BLOCK, &blocked, previous);
}

void catchSignals() {
  if (catchingSignals) return;
  struct sigaction action {};
  action.sa_handler = emptyAndStop;
  action.sa_flags = SA_RESETHAND;
  sigemptyset(&action.sa_mask);
  catchingSignals = true;
  for (size_t i = 0; i < 3; ++i) sigaction(EMPTYING_SIGNALS[i], &action, &previousActions[i]);
}

void releaseSignals() {
  if (!catchingSignals) return;
  for (size_t i = 0; i < 3; ++i) sigaction(EMPTYING_SIGNALS[i], &previousActions[i], nullptr);
  catchingSignals = false;
}

// error: the errno of the step that failed.
[[noreturn]] void cannotOpen(const char* name, int error) {
  fileError("Module error: cannot open %s for writing", name, "cannot open for writing", error);
}

}  // namespace

GuardedOutput::GuardedOutput(Way way, int fd, std::string name, std::string temporary)
    : way_(way), file_(std::make_unique<OutputFile>(fd)), name_(std::move(name)), temporary_(std::move(temporary)),
      signals_(false) {}

std::unique_ptr<GuardedOutput> GuardedOutput::open(const char* name, bool replace) {
  if (!replace) {
    int fd = ::open(name, O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (fd < 0) cannotOpen(name, errno);
    return std::unique_ptr<GuardedOutput>(new GuardedOutput(Way::InPlace, fd, name, ""));
  }
  struct stat link {};
  bool there = ::lstat(name, &link) == 0;
  if (!there && errno != ENOENT) cannotOpen(name, errno);
  // A new name, or a regular file of its own: beside it.
  if (!there || (S_ISREG(link.st_mode) && link.st_nlink == 1)) {
    std::string temporary;
    int fd = makeTemporaryBeside(name, there ? &link : nullptr, temporary);
    if (fd >= 0) {
      std::unique_ptr<GuardedOutput> output(new GuardedOutput(Way::Beside, fd, name, temporary));
      output->signals_ = true;
      return output;
    }
    if (!there) cannotOpen(name, errno);
  }
  struct stat target {};
  bool regular = ::stat(name, &target) == 0 && S_ISREG(target.st_mode);
  int fd = ::open(name, O_WRONLY | O_CREAT, 0666);
  if (fd < 0) cannotOpen(name, errno);
  std::unique_ptr<GuardedOutput> output(new GuardedOutput(regular ? Way::InPlace : Way::Direct, fd, name, ""));
  output->signals_ = regular;
  return output;
}

std::unique_ptr<GuardedOutput> GuardedOutput::direct(int fd, const char* name) {
  return std::unique_ptr<GuardedOutput>(new GuardedOutput(Way::Direct, fd, name, ""));
}

GuardedOutput::~GuardedOutput() {
  if (!finished_) (void)finish();
  release();
  if (way_ == Way::Beside && !temporary_.empty()) (void)::unlink(temporary_.c_str());
}

// A pipe or a device cannot be emptied, nor a descriptor given.
void GuardedOutput::guard() {
  if (guarded_ || way_ == Way::Direct) return;
  guarded_ = true;
  guardedOwner = this;
  guardState = WRITING;
  guardedTemporary = way_ == Way::Beside ? temporary_.c_str() : nullptr;
  guardedName = name_.c_str();
  guardedFd = file_->fd();
  setFailureCleanup(emptyOnFailure);
  if (signals_) catchSignals();
}

void GuardedOutput::release() {
  if (guardedOwner != this) return;
  guardedOwner = nullptr;
  guardedFd = -1;
  guardedTemporary = guardedName = nullptr;
  setFailureCleanup(nullptr);
  releaseSignals();
}

bool GuardedOutput::finish() {
  finished_ = true;
  const bool owner = guardedOwner == this;
  sigset_t previous;
  if (owner) {
    if (guardedFd.load() < 0) {  // a failure has emptied it and put it in place
      temporary_.clear();
      release();
      return false;
    }
    blockEmptyingSignals(&previous);
    int writing = WRITING;
    if (!guardState.compare_exchange_strong(writing, FINISHING))
      for (;;) ::pause();  // a signal is emptying the output and ends the process
  }
  bool done = true;
  int error = 0;
  if (way_ == Way::Beside) {
    done = putInPlace(temporary_, name_);
    error = errno;
    if (!done) (void)::unlink(temporary_.c_str());
    temporary_.clear();
  } else if (signals_) {
    done = file_->cutToWritten();
    error = errno;
  }
  if (owner) {
    guardState = IN_PLACE;
    release();
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);  // a signal that came meanwhile acts now
  }
  if (!done) errno = error;  // the reason a message gives
  return done;
}

}  // namespace zel
