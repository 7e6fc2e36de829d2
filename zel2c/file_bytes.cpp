// Reading a whole input file; see file_bytes.h.
#include "file_bytes.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "cfront/chain_failure.h"

namespace zel2c {

// Returns the file's bytes unchanged, or throws ChainFailure naming the path; an empty file gives
// an empty string.
std::string readWholeFile(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) throw cfront::ChainFailure("cannot read " + path + ": " + std::strerror(errno));
  // Checked before fopen, which would block on a FIFO without a writer.
  if (!S_ISREG(info.st_mode)) throw cfront::ChainFailure("cannot read " + path + ": not a regular file");
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) throw cfront::ChainFailure("cannot read " + path + ": " + std::strerror(errno));
  std::string text;
  char buffer[1 << 16];
  // The size only reserves room; the loop reads until fread returns 0.
  text.reserve(static_cast<std::size_t>(info.st_size));
  std::size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, got);
  // fread returns 0 at the end and on an error alike; ferror must be asked before fclose.
  bool failed = std::ferror(file) != 0;
  std::fclose(file);
  if (failed) throw cfront::ChainFailure("cannot read " + path + ": a read error");
  return text;
}

}  // namespace zel2c
