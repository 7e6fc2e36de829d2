// Puts the finished output in place (see install_output.h).
#include "install_output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <zel/support/whole_file.h>
#include "cfront/chain_failure.h"

namespace adjoint_c {

namespace {

void writeStandardOutput(const std::string& bytes) {
  if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size() && std::fflush(stdout) == 0) return;
  throw cfront::ChainFailure(std::string("cannot write the standard output: ") + std::strerror(errno));
}

}  // namespace

// When the rename fails (the work folder on another file system, or an
// output that cannot be replaced), writing the bytes whole either succeeds
// or finds out why and says so.
void installOutput(const std::string& finished, const std::string& output) {
  if (output != "-" && zel::moveIntoPlace(finished, output)) return;
  std::string bytes, problem;
  if (!zel::readWholeFile(finished, bytes, problem)) throw cfront::ChainFailure(problem);
  if (output == "-") return writeStandardOutput(bytes);
  if (!zel::writeWholeFile(output, bytes, problem)) throw cfront::ChainFailure(problem);
}

}  // namespace adjoint_c
