// The folder of the intermediate files between the stages (see work_folder.h).
#include "work_folder.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "cfront/chain_failure.h"

namespace adjoint_c {

namespace {

std::string temporaryParent() {
  const char* dir = std::getenv("TMPDIR");
  return dir && *dir ? dir : "/tmp";
}

// The entries of a folder, without "." and "..".
std::vector<std::string> entriesOf(const std::string& folder) {
  std::vector<std::string> names;
  if (DIR* dir = opendir(folder.c_str())) {
    while (const dirent* entry = readdir(dir)) {
      const std::string name = entry->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    closedir(dir);
  }
  return names;
}

}  // namespace

WorkFolder::WorkFolder(const std::string& keepDir) {
  if (keepDir.empty()) {
    std::string pattern = temporaryParent() + "/adjoint-c.XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!mkdtemp(buffer.data())) {
      throw cfront::ChainFailure("cannot make a temporary folder in " + temporaryParent() + ": " +
                                 std::strerror(errno));
    }
    path_ = buffer.data();
    temporary_ = true;
    return;
  }
  struct stat info;
  if (mkdir(keepDir.c_str(), 0777) != 0 &&
      !(errno == EEXIST && stat(keepDir.c_str(), &info) == 0 && S_ISDIR(info.st_mode))) {
    throw cfront::ChainFailure("cannot make the folder " + keepDir + ": " +
                               (errno == EEXIST ? "a file of that name exists" : std::strerror(errno)));
  }
  path_ = keepDir;
  for (const char* name : {STATEMENTS_FILE, GENERATED_FILE, PLAN_FILE, OUTPUT_FILE}) {
    if (unlink(file(name).c_str()) != 0 && errno != ENOENT)
      throw cfront::ChainFailure("cannot remove " + file(name) + ": " + std::strerror(errno));
  }
}

WorkFolder::~WorkFolder() {
  if (!temporary_) return;
  // The stages write plain files only; a stage may leave a file of its own.
  for (const std::string& name : entriesOf(path_)) unlink((path_ + "/" + name).c_str());
  rmdir(path_.c_str());
}

}  // namespace adjoint_c
