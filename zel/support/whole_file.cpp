// Reading and writing files whole; see whole_file.h.
//
// The status of a name is looked up before it is opened: opening a pipe
// waits for its other end, and reading or replacing it would not be what
// the caller meant.
#include <zel/support/whole_file.h>

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstring>
#include <vector>

namespace zel {

namespace {

std::string folderOf(const std::string& name) {
  size_t slash = name.rfind('/');
  return slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
}

// The errno of a write that failed; a short write without one is an I/O error.
int writeErrno() { return errno != 0 ? errno : EIO; }

// Hands fd to write as a stream and closes it; false with error set when a
// write or the close fails.
bool writeThrough(int fd, const std::function<bool(std::FILE*)>& write, int& error) {
  std::FILE* file = ::fdopen(fd, "w");
  if (!file) {
    error = errno;
    ::close(fd);
    return false;
  }
  errno = 0;
  bool ok = write(file);
  if (!ok) error = writeErrno();
  if (std::fclose(file) != 0 && ok) {
    ok = false;
    error = writeErrno();
  }
  return ok;
}

// The permissions a new file gets: 0666 less the umask, which can only be
// read by setting it for a moment (the programs make their outputs while
// no other thread of theirs makes files).
mode_t newFileMode() {
  mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// A pipe, a device or a link: written where it is. A link whose target is
// gone gets one, as the shell's redirection makes it.
bool writeDirectly(const std::string& path, const std::function<bool(std::FILE*)>& write, int& error) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) {
    error = errno;
    return false;
  }
  return writeThrough(fd, write, error);
}

// writeWholeFile with the errno of the step that failed in error.
bool writeWhole(const std::string& path, const std::function<bool(std::FILE*)>& write, int& error) {
  struct stat old {};
  bool there = ::lstat(path.c_str(), &old) == 0;
  if (!there && errno != ENOENT) {
    error = errno;
    return false;
  }
  if (there && !S_ISREG(old.st_mode)) return writeDirectly(path, write, error);
  std::string temporary;
  int fd = makeTemporaryBeside(path, there ? &old : nullptr, temporary);
  if (fd < 0) {
    error = errno;
    return false;
  }
  bool ok = writeThrough(fd, write, error);
  if (ok && !putInPlace(temporary, path)) {
    ok = false;
    error = errno;
  }
  if (!ok) ::unlink(temporary.c_str());
  return ok;
}

// Reads fd, a regular file of about size bytes, into bytes: the size it
// had when looked at in one read into place, then whatever it grew by
// meanwhile.
bool readAll(int fd, size_t size, std::string& bytes) {
  bytes.resize(size);
  ssize_t got = readAt(fd, 0, &bytes[0], size);
  if (got < 0) return false;
  bytes.resize(static_cast<size_t>(got));
  char more[1 << 16];
  for (;;) {
    got = readAt(fd, bytes.size(), more, sizeof more);
    if (got < 0) return false;
    if (got == 0) return true;
    bytes.append(more, static_cast<size_t>(got));
  }
}

// Gives fd the owner (where allowed) and the permissions of the file it
// replaces.
void takeOwnerAndMode(int fd, const struct stat& replaced) {
  (void)::fchown(fd, replaced.st_uid, replaced.st_gid);
  (void)::fchmod(fd, replaced.st_mode & 07777);
}

}  // namespace

ssize_t readAt(int fd, uint64_t at, char* data, size_t want) {
  size_t done = 0;
  while (done < want) {
    ssize_t got = ::pread(fd, data + done, want - done, static_cast<off_t>(at + done));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return -1;
    if (got == 0) break;
    done += static_cast<size_t>(got);
  }
  return static_cast<ssize_t>(done);
}

bool readWholeFile(const std::string& path, std::string& bytes, std::string& problem) {
  struct stat info {};
  const char* reason = nullptr;
  int fd = -1;
  if (::stat(path.c_str(), &info) != 0)
    reason = std::strerror(errno);
  else if (!S_ISREG(info.st_mode))
    reason = "not a regular file";
  else if ((fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC)) < 0)
    reason = std::strerror(errno);
  else if (!readAll(fd, static_cast<size_t>(info.st_size), bytes))
    reason = "a read error";
  if (fd >= 0) ::close(fd);
  if (reason) problem = "cannot read " + path + ": " + reason;
  return !reason;
}

bool writeWholeFile(const std::string& path, const std::function<bool(std::FILE*)>& write, std::string& problem) {
  int error = 0;
  if (!writeWhole(path, write, error)) {
    problem = "cannot write " + path + ": " + std::strerror(error);
    return false;
  }
  return true;
}

bool writeWholeFile(const std::string& path, std::string_view bytes, std::string& problem) {
  return writeWholeFile(
      path, [&](std::FILE* file) { return std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size(); },
      problem);
}

void removeStaleOutput(const std::string& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) ::unlink(path.c_str());
}

bool sameFile(const std::string& a, const std::string& b) {
  struct stat first {};
  return ::stat(a.c_str(), &first) == 0 && sameFile(first, b);
}

bool sameFile(const struct stat& known, const std::string& name) {
  struct stat other {};
  return ::stat(name.c_str(), &other) == 0 && known.st_dev == other.st_dev && known.st_ino == other.st_ino;
}

int makeTemporaryBeside(const std::string& name, const struct stat* replaced, std::string& temporary) {
  size_t slash = name.rfind('/');
  std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
  std::string pattern = folderOf(name) + "." + base + ".XXXXXX";
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  int fd = ::mkstemp(buffer.data());
  if (fd < 0) return -1;
  temporary = buffer.data();
  if (replaced)
    takeOwnerAndMode(fd, *replaced);
  else
    (void)::fchmod(fd, newFileMode());
  return fd;
}

// An old file there is swapped with the temporary first (one atomic step,
// as a rename is) and then removed: renaming over it would have the file
// system write all of the new file out before the rename returns (ext4
// does, for a file that replaces another), about a second per gigabyte.
bool putInPlace(const std::string& temporary, const std::string& name) {
  struct stat old {};
  bool regular = ::lstat(name.c_str(), &old) == 0 && S_ISREG(old.st_mode);
  if (regular && ::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, name.c_str(), RENAME_EXCHANGE) == 0) {
    (void)::unlink(temporary.c_str());
    return true;
  }
  return ::rename(temporary.c_str(), name.c_str()) == 0;
}

bool moveIntoPlace(const std::string& finished, const std::string& name) {
  struct stat old {};
  if (::lstat(name.c_str(), &old) == 0) {
    if (!S_ISREG(old.st_mode)) return false;
    const int fd = ::open(finished.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    takeOwnerAndMode(fd, old);
    ::close(fd);
  }
  return putInPlace(finished, name);
}

}  // namespace zel
