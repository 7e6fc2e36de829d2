// Runs one stage of the chain as a child process, without a shell.
//
// The program gets the arguments as given (fork and exec, the environment
// unchanged), and ends when adjoint-c ends, even by SIGKILL (the parent's
// death signal of Linux), so no stage outlives the run that started it.
// SIGINT, SIGTERM and SIGHUP sent to adjoint-c are held back (blocked) from
// holdEndingSignals on: one that comes while a stage runs is passed on to it,
// and adjoint-c ends by it only after removing its files (endBySignal). A
// blocked signal cannot be lost between starting a stage and waiting for
// it: the wait takes it, or the stage's end, whichever comes first
// (sigwaitinfo).
#pragma once

#include <string>
#include <vector>

namespace adjoint_c {

struct StageResult {
  // 0 when the stage succeeded; its exit status when it failed; 128 + the
  // signal that ended it; 1 when it could not be started (the message is
  // already printed then).
  int status = 0;
};

// Blocks SIGINT, SIGTERM and SIGHUP (those not ignored) and SIGCHLD.
void holdEndingSignals();

// The first ending signal received so far (0 for none).
int receivedSignal();

// standardOutput, standardError: a file the program's standard output
// (error) goes to (made or emptied); empty: adjoint-c's own. A program
// named without a slash is looked up in PATH.
StageResult runStage(const std::string& program, const std::vector<std::string>& args,
                     const std::string& standardOutput = "", const std::string& standardError = "");

// Ends the process by signal, as if it had never been held back.
[[noreturn]] void endBySignal(int signal);

}  // namespace adjoint_c
