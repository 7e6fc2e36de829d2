// See whole_file.h.
#include "cfront/whole_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace cfront {

bool writeWholeFile(const std::string& path, const std::function<bool(std::FILE*)>& write, std::string& problem) {
  std::string temp = path + ".XXXXXX";
  int fd = mkstemp(&temp[0]);
  if (fd < 0) {
    problem = "cannot write " + path + ": " + std::strerror(errno);
    return false;
  }
  FILE* f = fdopen(fd, "w");
  if (!f) {
    problem = "cannot write " + path + ": " + std::strerror(errno);
    close(fd);
    unlink(temp.c_str());
    return false;
  }
  bool ok = write(f);
  int err = ok ? 0 : errno;
  if (std::fclose(f) != 0 && ok) {
    ok = false;
    err = errno;
  }
  // mkstemp makes the file readable by its owner only; give it the usual
  // rights of a new file.
  mode_t mask = umask(0);
  umask(mask);
  if (ok && chmod(temp.c_str(), 0666 & ~mask) != 0) {
    ok = false;
    err = errno;
  }
  if (ok && std::rename(temp.c_str(), path.c_str()) != 0) {
    ok = false;
    err = errno;
  }
  if (!ok) {
    unlink(temp.c_str());
    problem = "cannot write " + path + ": " + std::strerror(err);
  }
  return ok;
}

}  // namespace cfront
