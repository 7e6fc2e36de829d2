// Runs one stage of the chain as a child process (see run_stage.h).
#include "run_stage.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace adjoint_c {

namespace {

sigset_t originalMask;  // the mask adjoint-c started with, for the stages
sigset_t endingSignals;  // those of SIGINT, SIGTERM, SIGHUP not ignored
sigset_t heldSignals;    // endingSignals and SIGCHLD
int firstSignal = 0;

// The stage's name in messages: the last part of its path.
std::string nameOf(const std::string& program) {
  const std::size_t slash = program.rfind('/');
  return slash == std::string::npos ? program : program.substr(slash + 1);
}

void note(int signal) {
  if (firstSignal == 0) firstSignal = signal;
}

// Takes the ending signals that are pending, without waiting.
void takePendingSignals() {
  const timespec none{0, 0};
  int signal;
  while ((signal = sigtimedwait(&endingSignals, nullptr, &none)) > 0) note(signal);
}

// Waits for the child to end; an ending signal that comes first is passed
// on to it once. Returns its wait status, -1 on failure.
int waitFor(pid_t child) {
  bool forwarded = false;
  for (;;) {
    int status = 0;
    const pid_t ended = waitpid(child, &status, WNOHANG);
    if (ended == child) return status;
    if (ended < 0 && errno != EINTR) {
      std::fprintf(stderr, "adjoint-c: waiting for a stage failed: %s\n", std::strerror(errno));
      return -1;
    }
    if (firstSignal != 0 && !forwarded) {
      kill(child, firstSignal);
      forwarded = true;
    }
    const int signal = sigwaitinfo(&heldSignals, nullptr);
    if (signal > 0 && signal != SIGCHLD) note(signal);
  }
}

// Sends the stream fd of this process to a file made or emptied at path;
// an empty path leaves it as it is.
bool redirect(int fd, const std::string& path) {
  if (path.empty()) return true;
  const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  return file >= 0 && dup2(file, fd) >= 0;
}

// The files a stage's standard output and standard error go to.
struct StageStreams {
  const std::string& output;
  const std::string& error;
};

// In the child, before the program: it gets the signal mask adjoint-c
// started with, and SIGKILL when adjoint-c ends, so that a killed adjoint-c
// leaves no stage running. A parent that ended before the request took
// effect is seen as a new parent. An error is written to report for the
// parent to read. A program named without a slash (the C compiler, "cc")
// is looked up in PATH (execvp); a stage's path is taken as it is.
[[noreturn]] void becomeStage(const std::string& program, std::vector<char*>& argv, const StageStreams& streams,
                              pid_t parent, int report) {
  sigprocmask(SIG_SETMASK, &originalMask, nullptr);
  if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != parent) _exit(127);
  if (!redirect(STDOUT_FILENO, streams.output) || !redirect(STDERR_FILENO, streams.error)) {
    const int error = errno;
    (void)!write(report, &error, sizeof error);
    _exit(127);
  }
  execvp(program.c_str(), argv.data());
  const int error = errno;
  (void)!write(report, &error, sizeof error);
  _exit(127);
}

// Starts program as a child (fork and exec, which posix_spawn cannot give
// the death signal); its pid, or -1 with the reason in error. The reason
// an exec failed comes back through a pipe that the exec closes.
pid_t startChild(const std::string& program, std::vector<char*>& argv, const StageStreams& streams, int& error) {
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) {
    error = errno;
    return -1;
  }
  const pid_t parent = getpid();
  const pid_t child = fork();
  if (child == 0) becomeStage(program, argv, streams, parent, report[1]);
  error = child < 0 ? errno : 0;
  close(report[1]);
  if (child > 0 && read(report[0], &error, sizeof error) == static_cast<ssize_t>(sizeof error)) {
    waitpid(child, nullptr, 0);
    close(report[0]);
    return -1;
  }
  close(report[0]);
  return child < 0 ? -1 : child;
}

}  // namespace

void holdEndingSignals() {
  sigemptyset(&endingSignals);
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction action;
    // A signal ignored by whoever started adjoint-c (nohup) stays ignored.
    if (sigaction(signal, nullptr, &action) == 0 && action.sa_handler == SIG_IGN) continue;
    sigaddset(&endingSignals, signal);
  }
  heldSignals = endingSignals;
  sigaddset(&heldSignals, SIGCHLD);
  sigprocmask(SIG_BLOCK, &heldSignals, &originalMask);
}

int receivedSignal() {
  takePendingSignals();
  return firstSignal;
}

StageResult runStage(const std::string& program, const std::vector<std::string>& args,
                     const std::string& standardOutput, const std::string& standardError) {
  StageResult result;
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);

  int error = 0;
  const pid_t child = startChild(program, argv, StageStreams{standardOutput, standardError}, error);
  if (child < 0) {
    std::fprintf(stderr, "adjoint-c: cannot run %s: %s\n", program.c_str(), std::strerror(error));
    result.status = 1;
    return result;
  }
  const int status = waitFor(child);
  if (status < 0) {
    result.status = 1;
  } else if (WIFEXITED(status)) {
    result.status = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    const int signal = WTERMSIG(status);
    if (signal != firstSignal) {
      std::fprintf(stderr, "adjoint-c: %s was ended by signal %d (%s)\n", nameOf(program).c_str(), signal,
                   strsignal(signal));
    }
    result.status = 128 + signal;
  } else {
    result.status = 1;
  }
  return result;
}

void endBySignal(int signal) {
  std::signal(signal, SIG_DFL);
  std::raise(signal);  // pending until unblocked
  sigset_t just;
  sigemptyset(&just);
  sigaddset(&just, signal);
  sigprocmask(SIG_UNBLOCK, &just, nullptr);
  std::_Exit(128 + signal);
}

}  // namespace adjoint_c
