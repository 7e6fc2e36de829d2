// Where adjoint-c finds the programs it runs (see stage_paths.h).
#include "stage_paths.h"

#include <climits>
#include <cstdlib>
#include <unistd.h>

namespace adjoint_c {

namespace {

// The canonical path of a file, or the path as it is when it cannot be
// resolved (a missing file).
std::string canonical(const std::string& path) {
  char resolved[PATH_MAX];
  if (realpath(path.c_str(), resolved)) return resolved;
  return path;
}

// The running executable: /proc/self/exe on Linux, else argv[0].
std::string ownExecutable(const char* argv0) {
  char path[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length > 0) return std::string(path, static_cast<std::size_t>(length));
  return canonical(argv0);
}

std::string folderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

}  // namespace

StagePaths findStages(const char* argv0) {
  const std::string self = canonical(ownExecutable(argv0));
  if (self == canonical(ADJOINT_C_BUILD_PATH)) {
    return StagePaths{ADJOINT_C_C2ZEL_BUILD_PATH, ADJOINT_C_ADJOINT_BUILD_PATH, ADJOINT_C_ZEL2C_BUILD_PATH,
                      ADJOINT_C_ZELCHECK_BUILD_PATH, ADJOINT_C_RUNTIME_BUILD_DIR};
  }
  const std::string bin = folderOf(self);
  const std::string folder = bin + "/";
  return StagePaths{folder + "c2zel", folder + "adjoint", folder + "zel2c", folder + "zelcheck",
                    folderOf(bin) + "/include"};
}

}  // namespace adjoint_c
