// Puts the finished output in place (see install_output.h).
#include "install_output.h"

#include <sys/stat.h>

#include <cstdio>

#include <zel/support/whole_file.h>
#include "cfront/chain_failure.h"

namespace adjoint_c {

namespace {

// Whether a rename may take output's place: nothing is there, or a regular
// file (not a link, nor a pipe or a device, which must stay what they are).
bool renameMayReplace(const std::string& output) {
  struct stat info {};
  return ::lstat(output.c_str(), &info) != 0 || S_ISREG(info.st_mode);
}

}  // namespace

// When the rename fails (the work folder on another file system, or an
// output that cannot be replaced), writing the bytes whole either succeeds
// or finds out why and says so.
void installOutput(const std::string& finished, const std::string& output) {
  if (renameMayReplace(output) && std::rename(finished.c_str(), output.c_str()) == 0) return;
  std::string bytes, problem;
  if (zel::readWholeFile(finished, bytes, problem) && zel::writeWholeFile(output, bytes, problem)) return;
  throw cfront::ChainFailure(problem);
}

}  // namespace adjoint_c
