// Coverage-guided fuzz target over the whole generator pipeline.
//
// Each input is read as a file of trees in the text form, processed by a
// fresh Adjoint and written back as text, all in memory. Every fatal path of
// the program ends in zel::exitProcess; here an exit handler turns that into
// an ExitRequest exception, caught around the pipeline, so a reported input
// error (status 1) or a walker panic (status 255) simply ends the run. Any
// other status, a signal, a sanitizer report or a hang is a finding. The
// blocks a run leaves behind (trees are never freed by design) are released
// after it by the block recorder. The program's own messages are left on
// standard output and standard error; run.sh passes -close_fd_mask=3, which
// discards them while libFuzzer and the sanitizers keep reporting through a
// saved descriptor.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "adjoint.h"
#include "block_recorder.h"
#include <zel/fatal.h>

namespace {

// Thrown by the exit handler in place of ending the process.
struct ExitRequest {
  int status;
};

[[noreturn]] void throwExit(int status) { throw ExitRequest{status}; }

void runPipeline(const uint8_t* data, size_t size) {
  std::istringstream input(std::string(reinterpret_cast<const char*>(data), size));
  std::ostringstream output;
  Adjoint adjoint;
  ZEL* trees = adjoint.readTrees(input);
  ZEL* blocks = adjoint.process(trees);
  adjoint.toText(blocks, &output);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  zel::setExitHandler(throwExit);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::startRecording();
  try {
    runPipeline(data, size);
  } catch (const ExitRequest& exit) {
    if (exit.status != 1 && exit.status != 255) {
      std::fprintf(stderr, "pipeline_fuzzer: unexpected exit status %d\n", exit.status);
      std::abort();
    }
  }
  fuzz::releaseRecorded();
  return 0;
}
