// Coverage-guided fuzz target over the whole generator pipeline.
//
// Each input is read as a file of trees in the text form, processed by a
// fresh Adjoint and written back as text, all in memory. Every fatal path of
// the program ends in zel::exitProcess; here an exit handler turns that into
// an ExitRequest exception, caught around the pipeline, so a reported input
// error (status 1) or a walker panic (status 255) simply ends the run. Any
// other status, a signal, a sanitizer report or a hang is a finding. The
// blocks a run leaves behind (trees are never freed by design) are released
// after it by the block recorder. Each input also goes through the streaming
// run of the program, Adjoint::run on one thread, through files, and its
// output must equal the in-memory pipeline's, which switches to the forms of
// a large block at a few temporaries already (LOW_THRESHOLDS). One thread, so
// that the paths an input takes, and thus the coverage the fuzzer sees,
// depend on the input alone, and a finding replays as it was found (the
// tests compare the output of many thread counts); see also
// address_layout.h. The program's own messages are left on
// standard output and standard error; run.sh passes -close_fd_mask=3, which
// discards them while libFuzzer and the sanitizers keep reporting through a
// saved descriptor.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

#include "address_layout.h"
#include "adjoint.h"
#include "block_recorder.h"
#include <zel/support/fatal.h>

namespace {

// Thrown by the exit handler in place of ending the process.
struct ExitRequest {
  int status;
};

[[noreturn]] void throwExit(int status) { throw ExitRequest{status}; }

// The in-memory pipeline keeps the temporaries of a large block by number
// from a few on, so that inputs of the fuzzer's sizes take those paths;
// the streaming run keeps the default thresholds, so the comparison of the
// two also holds the paths to the same output.
const BlockThresholds LOW_THRESHOLDS = {2, 6};

std::string runPipeline(const uint8_t* data, size_t size) {
  std::istringstream input(std::string(reinterpret_cast<const char*>(data), size));
  std::ostringstream output;
  Adjoint adjoint;
  adjoint.options.thresholds = LOW_THRESHOLDS;
  ZEL* trees = adjoint.readTrees(input);
  ZEL* blocks = adjoint.process(trees);
  adjoint.toText(blocks, &output);
  return output.str();
}

// The process number is written with ten digits, so that the names, which
// the program's code walks, have the same length on every run.
std::string paddedProcessNumber() {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%010d", static_cast<int>(getpid()));
  return digits;
}

const std::string inputFile = "/tmp/pipeline_fuzzer-" + paddedProcessNumber() + ".zel";
const std::string outputFile = inputFile + ".out";

std::string runStreaming(const uint8_t* data, size_t size) {
  std::ofstream(inputFile, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  {
    Adjoint adjoint(inputFile.c_str(), outputFile.c_str());
    adjoint.run();
  }
  std::ifstream in(outputFile, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Runs one form of the pipeline; an exit with status 1 or 255 is expected.
template <class Run>
bool completes(Run run, std::string* output) {
  try {
    *output = run();
    return true;
  } catch (const ExitRequest& exit) {
    if (exit.status != 1 && exit.status != 255) {
      std::fprintf(stderr, "pipeline_fuzzer: unexpected exit status %d\n", exit.status);
      std::abort();
    }
    return false;
  }
}

// The program makes some objects once per process or per thread and keeps
// them to the end (the attribute list that derivative references share, the
// lookup tables). They must exist before the first recording starts, or the
// recorder would free them after the first input while they stay in use.
// One run of both forms over statements of every kind makes them.
const char WARM_UP[] =
    "[ BIND_T [+ GRAD_MAX = 2 +] [+ GRAD_MAX_ARITY = 2 +] ]\n"
    "[ ASSGN_T [ VAL_T [ VAR_T [+ NAME_A = w +] ] ] [ VAL_T [ VAR_T [+ NAME_A = e +] ] ] ]\n"
    "[ ASSGN_T [ VAL_T [ VAR_T [+ NAME_A = y +] ] ] [ MUL_T [ CONST_T [+ VALUE_A = 2.0 +] ] "
    "[ ADD_T [ VAL_T [ VAR_T [+ NAME_A = a +] ] ] [ MINUS_T [ VAL_T [ VAR_T [+ NAME_A = b +] ] ] ] ] ] ]\n"
    "[ ASSGN_T [ VAL_T [ VAR_T [+ NAME_A = z +] ] ] [ CONST_T [+ VALUE_A = 1.5 +] ] ]\n";

void warmUp() {
  const uint8_t* data = reinterpret_cast<const uint8_t*>(WARM_UP);
  std::string unused;
  completes([&] { return runPipeline(data, sizeof WARM_UP - 1); }, &unused);
  completes([&] { return runStreaming(data, sizeof WARM_UP - 1); }, &unused);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char*** argv) {
  fuzz::fixAddressLayout(*argv);
  zel::setExitHandler(throwExit);
  setenv("ADJOINT_THREADS", "1", 1);
  warmUp();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::startRecording();
  {
    std::string inMemory, streamed;
    bool ran = completes([&] { return runPipeline(data, size); }, &inMemory);
    bool streamedToo = completes([&] { return runStreaming(data, size); }, &streamed);
    if (ran != streamedToo || (ran && inMemory != streamed)) {
      std::fprintf(stderr, "pipeline_fuzzer: the streaming run differs from the in-memory pipeline\n");
      std::abort();
    }
  }
  fuzz::releaseRecorded();
  return 0;
}
