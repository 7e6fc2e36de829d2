// The folders of the intermediate files between the stages (see
// work_folder.h).
//
// A run's folder is named with its PID, so that a later run can tell the
// folder of a run that no longer runs, and locked, so that a folder whose
// PID is unknown here (another PID namespace sharing the folder) or was
// taken by a new process is never mistaken for an ended run's.
#include "work_folder.h"

#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "cfront/chain_failure.h"

namespace adjoint_c {

namespace {

// The start of a temporary folder's name, before the PID.
constexpr const char* TEMPORARY_PREFIX = "adjoint-c.";
// The start of a kept folder's own folder for a run, when DIR is in use.
constexpr const char* KEPT_PREFIX = "adjoint-c-kept.";

std::string temporaryParent() {
  const char* dir = std::getenv("TMPDIR");
  // An empty TMPDIR counts as unset; otherwise the pattern would begin at the root folder.
  return dir && *dir ? dir : "/tmp";
}

// The entries of a folder, without "." and "..".
std::vector<std::string> entriesOf(const std::string& folder) {
  std::vector<std::string> names;
  // A folder that cannot be opened gives an empty list, not an error.
  if (DIR* dir = opendir(folder.c_str())) {
    while (const dirent* entry = readdir(dir)) {
      const std::string name = entry->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    closedir(dir);
  }
  return names;
}

// A temporary folder and what is in it: the stages write plain files only,
// and may leave a file of their own.
void removeTemporaryFolder(const std::string& path) {
  for (const std::string& name : entriesOf(path)) unlink((path + "/" + name).c_str());
  rmdir(path.c_str());
}

// Locks the folder at path for this run: the descriptor, or -1 when it
// cannot be opened or another process holds the lock (errno EWOULDBLOCK).
int lockFolder(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    close(fd);
    errno = error;
    return -1;
  }
  return fd;
}

// Makes and locks a new folder parent/PREFIX.PID.XXXXXX.
LockedFolder makeRunFolder(const std::string& parent, const char* prefix) {
  const std::string pattern = parent + "/" + prefix + std::to_string(getpid()) + ".XXXXXX";
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (!mkdtemp(buffer.data()))
    throw cfront::ChainFailure("cannot make a folder in " + parent + ": " + std::strerror(errno));
  LockedFolder folder{buffer.data(), lockFolder(buffer.data())};
  if (folder.lock < 0) {
    const int error = errno;
    rmdir(folder.path.c_str());
    throw cfront::ChainFailure("cannot lock the folder " + folder.path + ": " + std::strerror(error));
  }
  return folder;
}

// The PID in a temporary folder's name ("adjoint-c.PID.XXXXXX"), or 0 when
// name is not one.
pid_t runOf(const std::string& name) {
  const std::size_t prefix = std::strlen(TEMPORARY_PREFIX);
  if (name.compare(0, prefix, TEMPORARY_PREFIX) != 0) return 0;
  char* end = nullptr;
  const long pid = std::strtol(name.c_str() + prefix, &end, 10);
  const bool digits = std::isdigit(static_cast<unsigned char>(name[prefix]));
  return digits && *end == '.' && std::strlen(end) == 7 && pid > 0 ? static_cast<pid_t>(pid) : 0;
}

// Whether the folder at path, named for the run pid, is one an ended run of
// this user left: pid runs no more and nobody holds its lock (taken here,
// and kept until the folder is gone).
bool leftByEndedRun(const std::string& path, pid_t pid, int& lock) {
  struct stat info;
  if (lstat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != geteuid()) return false;
  if (kill(pid, 0) == 0 || errno != ESRCH) return false;
  lock = lockFolder(path);
  return lock >= 0;
}

// Removes the temporary folders of this user's runs that ended without
// removing theirs (killed by SIGKILL, or the machine stopped).
void removeEndedRuns(const std::string& parent) {
  for (const std::string& name : entriesOf(parent)) {
    const pid_t pid = runOf(name);
    int lock = -1;
    if (pid == 0 || !leftByEndedRun(parent + "/" + name, pid, lock)) continue;
    removeTemporaryFolder(parent + "/" + name);
    close(lock);
  }
}

// DIR for --keep, made if missing: locked for this run, or, when another
// run holds it, a folder of this run's own inside it.
LockedFolder takeKeptFolder(const std::string& keepDir) {
  struct stat info;
  if (mkdir(keepDir.c_str(), 0777) != 0 &&
      !(errno == EEXIST && stat(keepDir.c_str(), &info) == 0 && S_ISDIR(info.st_mode))) {
    throw cfront::ChainFailure("cannot make the folder " + keepDir + ": " +
                               (errno == EEXIST ? "a file of that name exists" : std::strerror(errno)));
  }
  const int lock = lockFolder(keepDir);
  if (lock >= 0) return LockedFolder{keepDir, lock};
  if (errno != EWOULDBLOCK)
    throw cfront::ChainFailure("cannot open the folder " + keepDir + ": " + std::strerror(errno));
  LockedFolder own = makeRunFolder(keepDir, KEPT_PREFIX);
  std::fprintf(stderr, "adjoint-c: %s is in use by another run; this run keeps its files in %s\n",
               keepDir.c_str(), own.path.c_str());
  return own;
}

// Forks the process that removes what ended runs left in parent; it lets
// go of this run's lock first, so that its life never keeps a folder
// locked. -1 when it cannot fork: the sweep has then run here.
pid_t startSweep(const std::string& parent, int ownLock) {
  const pid_t pid = fork();
  if (pid == 0) {
    close(ownLock);
    removeEndedRuns(parent);
    _exit(0);
  }
  if (pid < 0) removeEndedRuns(parent);
  return pid;
}

void waitForSweep(pid_t pid) {
  if (pid <= 0) return;
  while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
  }
}

}  // namespace

WorkFolder::WorkFolder(const std::string& keepDir) {
  temporary_ = makeRunFolder(temporaryParent(), TEMPORARY_PREFIX);
  // This run's own folder is never taken for an ended run's: its PID runs.
  sweep_ = startSweep(temporaryParent(), temporary_.lock);
  try {
    kept_ = keepDir.empty() ? LockedFolder{temporary_.path, -1} : takeKeptFolder(keepDir);
  } catch (...) {
    waitForSweep(sweep_);
    removeTemporaryFolder(temporary_.path);
    close(temporary_.lock);
    throw;
  }
}

WorkFolder::~WorkFolder() {
  waitForSweep(sweep_);
  removeTemporaryFolder(temporary_.path);
  close(temporary_.lock);
  if (kept_.lock >= 0) close(kept_.lock);
}

std::string WorkFolder::finishedOutput() const { return temporary_.path + "/" + OUTPUT_FILE; }

std::string WorkFolder::messagesOf(const std::string& program) const {
  const std::size_t slash = program.rfind('/');
  return temporary_.path + "/" + program.substr(slash == std::string::npos ? 0 : slash + 1) + ".messages";
}

}  // namespace adjoint_c
