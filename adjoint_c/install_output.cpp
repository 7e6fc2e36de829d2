// Puts the finished output in place (see install_output.h).
#include "install_output.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <zel/support/whole_file.h>

namespace adjoint_c {

namespace {

bool fail(const char* what, const std::string& path, const std::string& reason) {
  std::fprintf(stderr, "adjoint-c: cannot %s %s: %s\n", what, path.c_str(), reason.c_str());
  return false;
}

// Whether a rename may take output's place: nothing is there, or a regular
// file (not a link, nor a pipe or a device, which must stay what they are).
bool renameMayReplace(const std::string& output) {
  struct stat info {};
  return ::lstat(output.c_str(), &info) != 0 || S_ISREG(info.st_mode);
}

}  // namespace

bool installOutput(const std::string& finished, const std::string& output) {
  if (renameMayReplace(output)) {
    if (std::rename(finished.c_str(), output.c_str()) == 0) return true;
    if (errno != EXDEV) return fail("write", output, std::strerror(errno));
  }
  std::string bytes, problem;
  if (!zel::readWholeFile(finished, bytes, problem)) return fail("read", finished, problem);
  int error = 0;
  if (!zel::writeWholeFile(output, bytes, error)) return fail("write", output, std::strerror(error));
  return true;
}

}  // namespace adjoint_c
