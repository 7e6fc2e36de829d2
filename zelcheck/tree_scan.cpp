// The scan of a file's top-level trees and building one of them; see
// tree_scan.h. The scan is the library's (zel/tree/top_level_scan.h), with no
// limit on an attribute's length and a refusal ending the scan instead of
// the process. Each thread reads a piece of the file and scans it while it
// is still in the thread's cache; the pieces are then chained in file order.
// Each tree's line and root type are added here.
#include "tree_scan.h"

#include "file_bytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <string_view>
#include <thread>

#include <zel/support/thread_team.h>
#include <zel/tree/text_reader.h>
#include <zel/tree/top_level_scan.h>

namespace zelcheck {

namespace {

// The most threads a file is scanned with.
constexpr unsigned MAX_SCAN_THREADS = 16;

// An attribute may be as long as the generator writes it.
constexpr ReaderLimits LIMITS = UNLIMITED_ATTRIBUTES;

// Read past a piece's end at first, to find where the next piece starts.
constexpr size_t LOOK_AHEAD_BYTES = size_t{64} << 10;

// The first place at or after from in text where a line opens with '[':
// where a top-level tree may start. npos when there is none.
size_t lineOpening(std::string_view text, size_t from) {
  size_t newline = text.find("\n[", from == 0 ? 0 : from - 1);
  return newline == std::string_view::npos ? newline : newline + 1;
}

// Extends text, which holds fd's bytes from from on, until it holds a line
// opening with '[' at or after target, or the end of the file; end is that
// opening's place, or the text's length at the end of the file. false on a
// read error.
bool readThrough(int fd, uint64_t from, size_t target, FileBytes& text, size_t& end, bool& atEnd) {
  size_t searched = target;  // no line opens with '[' from target to here
  size_t want = std::max(text.size(), target + LOOK_AHEAD_BYTES);
  for (;;) {
    if (text.size() < want && !text.append(fd, from + text.size(), want - text.size())) return false;
    end = lineOpening(text.view(), searched);
    atEnd = end == std::string_view::npos && text.size() < want;
    if (atEnd) end = text.size();
    if (end != std::string_view::npos) return true;
    searched = std::max(searched, text.size());
    want = target + 2 * (want - target);
  }
}

// What the scan of a stretch of the file found: its complete trees, and
// where the scan of the file goes on after it.
struct Stretch {
  bool empty = true;        // no tree can start in it
  uint64_t begin = 0;       // in the file
  std::vector<FileTree> trees;  // lines counted from 0 at begin
  bool last = false;        // it ends at the end of the file, and so do the trees
  bool refused = false;     // the reader refuses its text, maybe only where the stretch cuts it
  uint64_t next = 0;        // where the file's scan goes on: the stretch's end, or where a tree it cut off or refused starts
  long newlines = 0;        // from begin to next
};

Stretch scanStretch(std::string_view text, uint64_t at, bool last) {
  zel::TreeScanOptions options;
  options.limits = LIMITS;
  options.refusalEndsScan = true;
  options.bindingsInList = true;
  zel::ScannedTrees scanned;
  zel::scanTopLevelTrees(text, options, scanned);
  Stretch stretch;
  stretch.empty = false;
  stretch.begin = at;
  stretch.last = last;
  stretch.refused = scanned.refused;
  stretch.trees.reserve(scanned.spans.size());
  auto newlines = [&](size_t from, size_t to) {
    return static_cast<long>(std::count(text.begin() + static_cast<std::ptrdiff_t>(from),
                                        text.begin() + static_cast<std::ptrdiff_t>(to), '\n'));
  };
  size_t counted = 0;
  long lines = 0;
  std::string word;
  for (const zel::TreeSpan& span : scanned.spans) {
    lines += newlines(counted, span.begin);
    counted = span.begin;
    const char* p = text.data() + span.begin;
    readWord(p, text.data() + span.end, word);
    stretch.trees.push_back({at + span.begin, at + span.end, lines, name2Type(word.c_str())});
  }
  size_t next = text.size();
  if (scanned.cutOff != zel::NO_CUT_OFF)
    next = scanned.cutOff;
  else if (scanned.refused)
    next = scanned.spans.empty() ? 0 : scanned.spans.back().end;
  stretch.newlines = lines + newlines(counted, next);
  stretch.next = at + next;
  return stretch;
}

// Piece k of a file cut every bytes: from the first line opening with '['
// at or after k * bytes (the file's start for k = 0), up to the next
// piece's start or the end of the file. The piece is empty, and read no
// further than the next cut, when no line opens with '[' before that cut.
bool scanPiece(int fd, size_t k, size_t bytes, FileBytes& text, Stretch& piece) {
  const uint64_t cut = uint64_t{k} * bytes;
  const uint64_t from = k == 0 ? 0 : cut - 1;
  const size_t nextCut = static_cast<size_t>(cut + bytes - from);  // in text
  text.clear();
  if (!text.append(fd, from, nextCut + LOOK_AHEAD_BYTES)) return false;
  size_t begin = 0;
  if (k > 0) {
    begin = lineOpening(text.view().substr(0, nextCut), 1);
    if (begin == std::string_view::npos) return true;
  }
  size_t end = 0;
  bool atEnd = false;
  if (!readThrough(fd, from, nextCut, text, end, atEnd)) return false;
  piece = scanStretch(text.view().substr(begin, end - begin), from + begin, atEnd);
  return true;
}

// The stretch of the file from at, a place between top-level trees, to the
// first line opening with '[' at or after the cut strides pieces on.
bool scanFrom(int fd, uint64_t at, size_t bytes, size_t strides, FileBytes& text, Stretch& stretch) {
  const uint64_t target = (at / bytes + strides) * bytes;
  size_t end = 0;
  bool atEnd = false;
  text.clear();
  if (!readThrough(fd, at, static_cast<size_t>(target - at), text, end, atEnd)) return false;
  stretch = scanStretch(text.view().substr(0, end), at, atEnd);
  return true;
}

}  // namespace

ScannedFile::ScannedFile(const std::string& path, size_t pieceBytes) : pieceBytes_(std::max<size_t>(1, pieceBytes)) {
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

ScannedFile::ScannedFile(std::FILE* stream, size_t pieceBytes) : pieceBytes_(std::max<size_t>(1, pieceBytes)) {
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

// The pieces are scanned side by side. A piece counts when the scan of the
// file reaches exactly its start, between trees; otherwise, where a piece
// cuts a tree (or ends inside an attribute whose text opens a line with
// '['), the file is scanned on from there, a stretch at a time, to the
// start of a later piece, with stretches twice as long while a stretch
// holds no whole tree.
void ScannedFile::scan() {
  struct stat info {};
  const uint64_t size = ::fstat(fd_, &info) == 0 ? static_cast<uint64_t>(info.st_size) : 0;
  const size_t count = std::max<size_t>(1, static_cast<size_t>((size + pieceBytes_ - 1) / pieceBytes_));
  std::vector<Stretch> pieces(count);
  std::atomic<size_t> nextPiece{0};
  std::atomic<bool> failed{false};
  auto scanPieces = [&] {
    FileBytes text;
    for (size_t k; (k = nextPiece.fetch_add(1)) < count;)
      if (!scanPiece(fd_, k, pieceBytes_, text, pieces[k])) failed = true;
  };
  const size_t threads = std::min<size_t>({MAX_SCAN_THREADS, std::max(1u, std::thread::hardware_concurrency()), count});
  zel::ThreadTeam team(static_cast<int>(threads));
  if (team.size() > 1) team.begin(scanPieces);
  scanPieces();
  team.wait();
  if (failed) return;

  size_t trees = 0;
  for (const Stretch& piece : pieces) trees += piece.trees.size();
  trees_.reserve(trees);
  FileBytes text;
  uint64_t at = 0;  // where the scan of the file has come to, between trees
  long line = 1;    // of at
  size_t strides = 1;
  for (size_t k = 0;;) {
    while (k < count && (pieces[k].empty || pieces[k].begin < at)) ++k;
    Stretch stretch;
    if (strides == 1 && k < count && pieces[k].begin == at)
      stretch = std::move(pieces[k]);
    else if (!scanFrom(fd_, at, pieceBytes_, strides, text, stretch))
      return;
    if (!stretch.last && stretch.next == at) {  // not one whole tree in it
      strides *= 2;
      continue;
    }
    strides = 1;
    for (FileTree tree : stretch.trees) {
      tree.line += line;
      trees_.push_back(tree);
    }
    if (stretch.last) {
      clean_ = !stretch.refused;
      return;
    }
    line += stretch.newlines;
    at = stretch.next;
  }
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

ZEL* ScannedFile::build(const FileTree& span, std::string& buffer) const {
  return read(span.begin, span.end, buffer) ? buildIn(buffer, span.begin, span) : nullptr;
}

ZEL* ScannedFile::buildIn(const std::string& text, uint64_t base, const FileTree& span) const {
  if (span.begin < base || span.end - base > text.size()) return nullptr;
  ZEL prototype(0);
  const char* p = text.data() + (span.begin - base);
  const char* end = text.data() + (span.end - base);
  return text2ZEL(p, end, prototype, LIMITS);
}

}  // namespace zelcheck
