// The scan of a file's top-level trees and building one of them; see
// tree_scan.h. The scan is the library's (zel/tree/top_level_scan.h), with no
// limit on an attribute's length and a refusal ending the scan instead of
// the process, over the file a stretch at a time; each tree's line and root
// type are added here.
#include "tree_scan.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <functional>
#include <thread>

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

ScannedFile::ScannedFile(const std::string& path, size_t stretchBytes) : stretchBytes_(std::max<size_t>(1, stretchBytes)) {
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

ScannedFile::ScannedFile(std::FILE* stream, size_t stretchBytes) : stretchBytes_(std::max<size_t>(1, stretchBytes)) {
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

// The file is scanned a stretch at a time, each ending just before a line
// that opens a tree, so that no word is split. A stretch's scan is the
// file's up to where it runs out of text: a tree cut off there is scanned
// again at the start of the next stretch, and a refusal there may be only
// an attribute cut off, so the stretch is read again twice as long (until
// it reaches the end of the file, where a refusal is the file's).
void ScannedFile::scan() {
  zel::ThreadTeam team(static_cast<int>(std::min(MAX_SCAN_THREADS, std::max(1u, std::thread::hardware_concurrency()))));
  zel::TreeScanOptions options;
  options.limits = LIMITS;
  options.refusalEndsScan = true;
  options.bindingsInList = true;
  std::string stretch;
  uint64_t at = 0;  // where the stretch starts in the file
  long line = 1;    // of its first byte
  size_t want = stretchBytes_;
  for (;;) {
    if (!readUpTo(at, want, team, stretch)) return;
    const bool atEnd = stretch.size() < want;
    size_t length = stretch.size();
    if (!atEnd) {
      size_t cut = stretch.rfind("\n[");
      if (cut == std::string::npos) {
        want *= 2;
        continue;
      }
      length = cut + 1;
    }
    const std::string_view text(stretch.data(), length);
    zel::ScannedTrees scanned;
    zel::scanTopLevelTrees(text, team, options, scanned);
    if (scanned.refused && !atEnd) {
      want *= 2;
      continue;
    }
    const size_t first = trees_.size();
    trees_.resize(first + scanned.spans.size());
    size_t counted = addTrees(text, at, scanned.spans, team, trees_.data() + first, line);
    if (scanned.refused || atEnd) {  // a tree cut off by the end of the file ends the trees
      clean_ = !scanned.refused;
      return;
    }
    const size_t next = scanned.cutOff != zel::NO_CUT_OFF ? scanned.cutOff : length;
    if (next == 0) {  // a tree longer than the stretch
      want *= 2;
      continue;
    }
    line += static_cast<long>(std::count(text.begin() + static_cast<std::ptrdiff_t>(counted),
                                         text.begin() + static_cast<std::ptrdiff_t>(next), '\n'));
    at += next;
    want = stretchBytes_;
  }
}

// Runs work(k) for each k below count on the team's threads.
void onTeam(zel::ThreadTeam& team, size_t count, const std::function<void(size_t)>& work) {
  std::atomic<size_t> next{0};
  auto run = [&] {
    for (size_t k; (k = next.fetch_add(1)) < count;) work(k);
  };
  if (team.size() > 1) team.begin(run);
  run();
  team.wait();
}

// Reads up to want bytes from at, in pieces side by side; fewer only at the
// end of the file.
bool ScannedFile::readUpTo(uint64_t at, size_t want, zel::ThreadTeam& team, std::string& text) const {
  text.resize(want);
  const size_t pieces = std::max<size_t>(1, std::min<size_t>(static_cast<size_t>(team.size()), want >> 20));
  std::vector<size_t> got(pieces, 0);
  std::atomic<bool> failed{false};
  onTeam(team, pieces, [&](size_t k) {
    const size_t begin = want / pieces * k, end = k + 1 == pieces ? want : want / pieces * (k + 1);
    size_t done = begin;
    while (done < end) {
      ssize_t n = ::pread(fd_, &text[done], end - done, static_cast<off_t>(at + done));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) failed = true;
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
    got[k] = done - begin;
  });
  if (failed) return false;
  size_t length = 0;  // up to the first piece that fell short
  for (size_t k = 0; k < pieces; ++k) {
    const size_t begin = want / pieces * k, end = k + 1 == pieces ? want : want / pieces * (k + 1);
    length = begin + got[k];
    if (begin + got[k] < end) break;
  }
  text.resize(length);
  return true;
}

// Puts the trees found in text, which starts at at in the file, into out
// with their lines and root types, counting the lines side by side; line is
// that of text's start. Returns where the lines are counted to.
size_t ScannedFile::addTrees(std::string_view text, uint64_t at, const std::vector<zel::TreeSpan>& spans,
                             zel::ThreadTeam& team, TreeSpan* out, long& line) const {
  if (spans.empty()) return 0;
  const size_t groups = std::min(spans.size(), static_cast<size_t>(team.size()) * 4);
  std::vector<long> newlines(groups, 0);  // from a group's first tree to the next group's
  onTeam(team, groups, [&](size_t g) {
    const size_t from = spans.size() * g / groups, to = spans.size() * (g + 1) / groups;
    size_t counted = g == 0 ? 0 : spans[from].begin;
    long lines = 0;
    std::string word;
    for (size_t k = from; k < to; ++k) {
      lines += static_cast<long>(std::count(text.begin() + static_cast<std::ptrdiff_t>(counted),
                                            text.begin() + static_cast<std::ptrdiff_t>(spans[k].begin), '\n'));
      counted = spans[k].begin;
      const char* p = text.data() + spans[k].begin;
      readWord(p, text.data() + spans[k].end, word);
      out[k] = {at + spans[k].begin, at + spans[k].end, lines, name2Type(word.c_str())};
    }
    if (to < spans.size())
      lines += static_cast<long>(std::count(text.begin() + static_cast<std::ptrdiff_t>(counted),
                                            text.begin() + static_cast<std::ptrdiff_t>(spans[to].begin), '\n'));
    newlines[g] = lines;
  });
  long base = line;
  for (size_t g = 0; g < groups; ++g) {
    const size_t from = spans.size() * g / groups, to = spans.size() * (g + 1) / groups;
    for (size_t k = from; k < to; ++k) out[k].line += base;
    base += newlines[g];
  }
  line = base;
  return spans.back().begin;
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
