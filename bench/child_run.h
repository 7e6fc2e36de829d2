// Running one program of a benchmark as a child process: its wall time,
// its peak memory and whether it succeeded, with its output streams sent
// to /dev/null so that writing them costs nothing.
#pragma once

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

namespace bench {

struct Run {
  double seconds;
  long peakKb;
  bool ok;
};

// Runs argv with ADJOINT_THREADS set to threads (when given).
inline Run runChild(const char* const* argv, const char* threads) {
  auto start = std::chrono::steady_clock::now();
  pid_t child = fork();
  if (child == 0) {
    if (threads) setenv("ADJOINT_THREADS", threads, 1);
    int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(null, 2);
    execv(argv[0], const_cast<char* const*>(argv));
    _exit(127);
  }
  int status = 0;
  struct rusage usage {};
  wait4(child, &status, 0, &usage);
  auto stop = std::chrono::steady_clock::now();
  return {std::chrono::duration<double>(stop - start).count(), usage.ru_maxrss,
          WIFEXITED(status) && WEXITSTATUS(status) == 0};
}

}  // namespace bench
