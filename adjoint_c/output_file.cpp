// Puts the finished output in place (see output_file.h).
#include "output_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace adjoint_c {

namespace {

bool fail(const std::string& what, const std::string& path) {
  std::fprintf(stderr, "adjoint-c: cannot %s %s: %s\n", what.c_str(), path.c_str(), std::strerror(errno));
  return false;
}

// Writes all of data to fd.
bool writeAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t written = write(fd, data, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

// Copies from into to, a new file (permissions by the umask, like a file
// zel2c makes).
bool copyFile(const std::string& from, const std::string& to) {
  const int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return fail("read", from);
  const int out = open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (out < 0) {
    close(in);
    return fail("write", to);
  }
  char buffer[1 << 16];
  bool ok = true;
  for (;;) {
    const ssize_t got = read(in, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      ok = fail("read", from);
      break;
    }
    if (got == 0) break;
    if (!writeAll(out, buffer, static_cast<std::size_t>(got))) {
      ok = fail("write", to);
      break;
    }
  }
  close(in);
  if (close(out) != 0 && ok) ok = fail("write", to);
  if (!ok) unlink(to.c_str());
  return ok;
}

// A name beside output for the copy that is then renamed to it.
std::string besideOutput(const std::string& output) {
  const std::size_t slash = output.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : output.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? output : output.substr(slash + 1);
  return folder + "." + name + ".adjoint-c-" + std::to_string(getpid());
}

}  // namespace

bool installOutput(const std::string& finished, const std::string& output) {
  if (rename(finished.c_str(), output.c_str()) == 0) return true;
  if (errno != EXDEV) return fail("write", output);
  const std::string copy = besideOutput(output);
  unlink(copy.c_str());  // left by an earlier run of the same process id
  if (!copyFile(finished, copy)) return false;
  if (rename(copy.c_str(), output.c_str()) != 0) {
    fail("write", output);
    unlink(copy.c_str());
    return false;
  }
  return true;
}

void removeOutput(const std::string& output) {
  struct stat info;
  // A folder given as OUTPUT is the user's, not a result of this run.
  if (lstat(output.c_str(), &info) == 0 && !S_ISDIR(info.st_mode)) unlink(output.c_str());
}

bool sameFile(const std::string& a, const std::string& b) {
  struct stat infoA, infoB;
  return stat(a.c_str(), &infoA) == 0 && stat(b.c_str(), &infoB) == 0 && infoA.st_dev == infoB.st_dev &&
         infoA.st_ino == infoB.st_ino;
}

}  // namespace adjoint_c
