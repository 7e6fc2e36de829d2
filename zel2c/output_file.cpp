// Writing OUTPUT.c whole or not at all; see output_file.h.
#include "output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "cfront/chain_failure.h"

namespace zel2c {

namespace {

// Takes the error as a value, since a later call such as unlink may change errno.
[[noreturn]] void cannotWrite(const std::string& path, int error) {
  throw cfront::ChainFailure("cannot write " + path + ": " + std::strerror(error));
}

// The permissions a newly created file gets: 0666 less the umask.
mode_t newFileMode() {
  // The mask can be read only by setting it, so it is put back at once. A umask of 022 gives 0644.
  mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

}  // namespace

void writeWholeFile(const std::string& path, const std::string& text) {
  std::string pattern = path + ".zel2c-XXXXXX";
  // mkstemp overwrites the six X's in place, so it needs a writable buffer ending in a null byte.
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  int fd = ::mkstemp(name.data());
  if (fd < 0) cannotWrite(path, errno);
  const std::string temporary(name.data());
  const char* p = text.data();
  std::size_t left = text.size();
  int error = 0;
  // One write may take only part of the text, so p and left advance by what was taken. Empty text
  // skips the loop and gives an empty file.
  while (left > 0 && error == 0) {
    ssize_t wrote = ::write(fd, p, left);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) {
      error = wrote < 0 ? errno : EIO;
      break;
    }
    p += wrote;
    left -= static_cast<std::size_t>(wrote);
  }
  // mkstemp makes the file private to its owner; the usual permissions are set before the rename
  // makes it visible.
  if (error == 0 && ::fchmod(fd, newFileMode()) != 0) error = errno;
  // Closed even after an error, but the first error is the one reported.
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && std::rename(temporary.c_str(), path.c_str()) != 0) error = errno;
  if (error != 0) {
    ::unlink(temporary.c_str());
    cannotWrite(path, error);
  }
}

// lstat does not follow a symbolic link, so a link or a device such as /dev/null stays.
void removeStaleOutput(const std::string& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) ::unlink(path.c_str());
}

// Compares device and inode, so different spellings and links match; a missing file gives false.
bool sameFile(const std::string& a, const std::string& b) {
  struct stat first {}, second {};
  return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev &&
         first.st_ino == second.st_ino;
}

}  // namespace zel2c
