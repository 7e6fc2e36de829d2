// The scan of a file's top-level trees and building one of them; see
// tree_scan.h. The scan is the library's (zel/tree/top_level_scan.h), with no
// limit on an attribute's length and a refusal ending the scan instead of
// the process; each tree's line and root type are added here.
#include "tree_scan.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <thread>

#include <zel/module/module_files.h>
#include <zel/tree/text_reader.h>
#include <zel/support/thread_team.h>
#include <zel/tree/top_level_scan.h>

namespace zelcheck {

namespace {

// The most threads a file is scanned with.
constexpr unsigned MAX_SCAN_THREADS = 16;

// An attribute may be as long as the generator writes it.
constexpr ReaderLimits LIMITS = UNLIMITED_ATTRIBUTES;

}  // namespace

ScannedFile::ScannedFile(const std::string& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) {
    error_ = errno;
    return;
  }
  if (!S_ISREG(info.st_mode)) {
    error_ = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
    return;
  }
  fd_ = ::open(path.c_str(), O_RDONLY);
  if (fd_ < 0) {
    error_ = errno;
    return;
  }
  scan();
}

ScannedFile::ScannedFile(std::FILE* stream) {
  // A closed stream is refused before the copy could take its descriptor.
  if (::fcntl(fileno(stream), F_GETFD) < 0) {
    error_ = errno;
    return;
  }
  std::FILE* copy = std::tmpfile();
  if (!copy) {
    error_ = errno;
    return;
  }
  std::vector<char> chunk(size_t{1} << 20);
  bool copied = true;
  for (;;) {
    size_t got = std::fread(chunk.data(), 1, chunk.size(), stream);
    if (got > 0 && std::fwrite(chunk.data(), 1, got, copy) != got) copied = false;
    if (got < chunk.size() || !copied) break;
  }
  if (std::ferror(stream)) {
    error_ = errno;
    copied = false;
  }
  if (copied && std::fflush(copy) != 0) copied = false;
  if (copied) fd_ = ::dup(fileno(copy));
  if (copied && fd_ < 0) error_ = errno;
  std::fclose(copy);
  if (fd_ >= 0) scan();
}

std::FILE* ScannedFile::reopen() const {
  if (fd_ < 0) return nullptr;
  int fd = ::dup(fd_);
  if (fd < 0) return nullptr;
  if (::lseek(fd, 0, SEEK_SET) != 0) {
    ::close(fd);
    return nullptr;
  }
  std::FILE* file = ::fdopen(fd, "r");
  if (!file) ::close(fd);
  return file;
}

ScannedFile::~ScannedFile() {
  if (fd_ >= 0) ::close(fd_);
}

// The file is read whole for the scan and let go after it; the trees are
// read again, a stretch at a time, when they are built.
void ScannedFile::scan() {
  zel::InputText text;
  zel::ThreadTeam team(static_cast<int>(std::min(MAX_SCAN_THREADS, std::max(1u, std::thread::hardware_concurrency()))));
  zel::TreeScanOptions options;
  options.limits = LIMITS;
  options.refusalEndsScan = true;
  options.bindingsInList = true;
  zel::ScannedTrees scanned;
  zel::scanTopLevelTrees(fd_, text, team, options, scanned);
  const std::string_view all = text.text();
  trees_.reserve(scanned.spans.size());
  size_t counted = 0;  // the newlines before it are in line
  long line = 1;
  std::string word;
  for (const zel::TreeSpan& found : scanned.spans) {
    line += static_cast<long>(std::count(all.begin() + static_cast<std::ptrdiff_t>(counted),
                                         all.begin() + static_cast<std::ptrdiff_t>(found.begin), '\n'));
    counted = found.begin;
    const char* p = all.data() + found.begin;
    readWord(p, all.data() + found.end, word);
    trees_.push_back({found.begin, found.end, line, name2Type(word.c_str())});
  }
  clean_ = !scanned.refused;
}

bool ScannedFile::read(uint64_t begin, uint64_t end, std::string& text) const {
  text.resize(static_cast<size_t>(end - begin));
  size_t done = 0;
  while (done < text.size()) {
    ssize_t got = ::pread(fd_, &text[done], text.size() - done, static_cast<off_t>(begin + done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    done += static_cast<size_t>(got);
  }
  return true;
}

ZEL* ScannedFile::build(const TreeSpan& span, std::string& buffer) const {
  return read(span.begin, span.end, buffer) ? buildIn(buffer, span.begin, span) : nullptr;
}

ZEL* ScannedFile::buildIn(const std::string& text, uint64_t base, const TreeSpan& span) const {
  if (span.begin < base || span.end - base > text.size()) return nullptr;
  ZEL prototype(0);
  const char* p = text.data() + (span.begin - base);
  const char* end = text.data() + (span.end - base);
  return text2ZEL(p, end, prototype, LIMITS);
}

}  // namespace zelcheck
