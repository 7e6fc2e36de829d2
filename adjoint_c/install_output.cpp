// Puts the finished output in place (see install_output.h).
#include "install_output.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <zel/support/whole_file.h>
#include "cfront/chain_failure.h"

namespace adjoint_c {

namespace {

// Renames finished over output when output is free or a regular file (not
// a link, nor a pipe or a device, which must stay what they are), giving
// it the permissions and owner of the file it replaces first. False when
// that is not the way, or the rename fails.
bool renameInPlace(const std::string& finished, const std::string& output) {
  struct stat old {};
  const bool there = ::lstat(output.c_str(), &old) == 0;
  if (there && !S_ISREG(old.st_mode)) return false;
  if (there) {
    (void)::chown(finished.c_str(), old.st_uid, old.st_gid);
    (void)::chmod(finished.c_str(), old.st_mode & 07777);
  }
  return std::rename(finished.c_str(), output.c_str()) == 0;
}

void writeStandardOutput(const std::string& bytes) {
  if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size() && std::fflush(stdout) == 0) return;
  throw cfront::ChainFailure(std::string("cannot write the standard output: ") + std::strerror(errno));
}

}  // namespace

// When the rename fails (the work folder on another file system, or an
// output that cannot be replaced), writing the bytes whole either succeeds
// or finds out why and says so.
void installOutput(const std::string& finished, const std::string& output) {
  if (output != "-" && renameInPlace(finished, output)) return;
  std::string bytes, problem;
  if (!zel::readWholeFile(finished, bytes, problem)) throw cfront::ChainFailure(problem);
  if (output == "-") return writeStandardOutput(bytes);
  if (!zel::writeWholeFile(output, bytes, problem)) throw cfront::ChainFailure(problem);
}

}  // namespace adjoint_c
