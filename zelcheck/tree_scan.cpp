// The scan of a file's top-level trees and building one of them; see
// tree_scan.h. The scan follows the reader (zel/text_reader.cpp) step by
// step: the same words, the same attribute terminator and the same checks,
// with no limit on an attribute's length.
#include "tree_scan.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <thread>

#include <zel/large_stack.h>
#include <zel/text_reader.h>

namespace zelcheck {

namespace {

constexpr size_t READ_BYTES = size_t{1} << 20;

// Files of this size or more are scanned in parts on several threads; the
// start of a part is looked for in this many bytes after its guess.
constexpr uint64_t PARALLEL_SCAN_BYTES = uint64_t{16} << 20;
constexpr size_t BOUNDARY_WINDOW = size_t{1} << 16;
constexpr unsigned MAX_SCAN_PARTS = 16;

// An attribute may be as long as the generator writes it.
constexpr ReaderLimits LIMITS = UNLIMITED_ATTRIBUTES;

// White space as the reader's words know it (isspace in the C locale).
bool isBlank(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// Letters and digits as the reader's type check knows them (isalnum in the
// C locale).
bool isAlnum(int c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The file's bytes in order, with their offset and the newlines passed.
class Bytes {
 public:
  Bytes(int fd, uint64_t start) : fd_(fd), buffer_(READ_BYTES), base_(start) {}

  int peek() {
    if (pos_ == len_ && !refill()) return -1;
    return static_cast<unsigned char>(buffer_[pos_]);
  }
  int get() {
    int c = peek();
    if (c >= 0) {
      ++pos_;
      if (c == '\n') ++newlines_;
    }
    return c;
  }
  uint64_t offset() const { return base_ + pos_; }
  long newlines() const { return newlines_; }

  // Passes over the blanks before the next word, counting lines; false at
  // the end of the file.
  bool skipBlanks() {
    for (;;) {
      if (pos_ == len_ && !refill()) return false;
      const char* p = buffer_.data() + pos_;
      const char* end = buffer_.data() + len_;
      while (p < end && isBlank(static_cast<unsigned char>(*p))) newlines_ += *p++ == '\n';
      pos_ = static_cast<size_t>(p - buffer_.data());
      if (p < end) return true;
    }
  }

  // The next blank-separated word, as readWord reads it. Works on the
  // buffer a stretch at a time, since this is where the scan spends it.
  bool word(std::string& out) {
    out.clear();
    if (!skipBlanks()) return false;
    for (;;) {  // the word itself
      const char* start = buffer_.data() + pos_;
      const char* end = buffer_.data() + len_;
      const char* p = start;
      while (p < end && !isBlank(static_cast<unsigned char>(*p))) ++p;
      out.append(start, static_cast<size_t>(p - start));
      pos_ = static_cast<size_t>(p - buffer_.data());
      if (p < end || !refill()) return true;
    }
  }

  // Passes over the next word, keeping only its first two characters (0
  // when it is shorter); false at the end of the file.
  bool skim(int& first, int& second) {
    if (!skipBlanks()) return false;
    first = second = 0;
    for (size_t n = 0;;) {  // the word itself
      const char* p = buffer_.data() + pos_;
      const char* end = buffer_.data() + len_;
      for (; p < end && !isBlank(static_cast<unsigned char>(*p)); ++p, ++n) {
        if (n == 0) first = static_cast<unsigned char>(*p);
        if (n == 1) second = static_cast<unsigned char>(*p);
      }
      pos_ = static_cast<size_t>(p - buffer_.data());
      if (p < end || !refill()) return true;
    }
  }

  // The raw text of an attribute up to its terminator " +]", as
  // readAttrText reads it: false at the end of the file or past the limit;
  // firstEquals gets the place of the first '=', or SIZE_MAX.
  bool attributeText(size_t limit, size_t& length, size_t& firstEquals) {
    int before2 = 0, before1 = 0;
    firstEquals = SIZE_MAX;
    for (size_t i = 0;;) {
      if (pos_ == len_ && !refill()) return false;
      const char* p = buffer_.data() + pos_;
      const char* end = buffer_.data() + len_;
      for (; p < end; ++p, ++i) {
        if (i >= limit) return false;
        int c = static_cast<unsigned char>(*p);
        if (c == ']' && i >= 2 && before1 == '+' && before2 == ' ') {
          pos_ = static_cast<size_t>(p + 1 - buffer_.data());
          length = i - 2;
          return true;
        }
        if (c == '\n') ++newlines_;
        if (c == '=' && firstEquals == SIZE_MAX) firstEquals = i;
        before2 = before1;
        before1 = c;
      }
      pos_ = len_;
    }
  }

 private:
  bool refill() {
    base_ += len_;
    pos_ = 0;
    len_ = 0;
    ssize_t got;
    do {
      got = ::pread(fd_, buffer_.data(), buffer_.size(), static_cast<off_t>(base_));
    } while (got < 0 && errno == EINTR);
    if (got <= 0) return false;
    len_ = static_cast<size_t>(got);
    return true;
  }

  int fd_;
  std::vector<char> buffer_;
  size_t pos_ = 0, len_ = 0;
  uint64_t base_ = 0;
  long newlines_ = 0;
};

// Reads an attribute after its opening word, as readAttrText and readAttr
// do; false where the reader would stop the process.
bool attribute(Bytes& in) {
  in.get();  // the blank after "[+"
  size_t length = 0, firstEquals = SIZE_MAX;
  if (!in.attributeText(LIMITS.attributeBytes, length, firstEquals)) return false;
  if (length == 0) return true;
  return firstEquals != SIZE_MAX && firstEquals != 0 && firstEquals + 1 != length;
}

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
  std::vector<char> chunk(READ_BYTES);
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

// As readTrees and text2ZEL: a tree is an opening word beginning with '[',
// a type word beginning with a letter or digit, then attributes, children
// and its closing word. The scan starts at start, assumed to lie between
// trees, and stops between trees once it is at stop or beyond, or at the
// end of the file. Lines are counted from start.
ScannedFile::Part ScannedFile::scanPart(uint64_t start, uint64_t stop) const {
  Part part;
  Bytes in(fd_, start);
  std::string word;
  for (;;) {
    int c = in.peek();
    while (c >= 0 && isBlank(c)) {
      in.get();
      c = in.peek();
    }
    part.stop = in.offset();
    part.newlines = in.newlines();
    if (part.stop >= stop && c >= 0) return part;
    TreeSpan span;
    span.begin = in.offset();
    span.line = in.newlines() + 1;
    part.atEnd = true;  // from here on, an end of the file ends the trees
    if (!in.word(word)) return part;
    if (word[0] != '[') return part.refused();
    if (!in.word(word)) return part;
    if (!isAlnum(static_cast<unsigned char>(word[0]))) return part.refused();
    span.type = name2Type(word.c_str());
    long depth = 1;
    int first = 0, second = 0;
    while (depth > 0) {
      if (!in.skim(first, second)) return part;  // a tree cut off at the end ends the trees
      if (first == ']') {
        --depth;
      } else if (second != '+') {
        if (!in.skim(first, second)) return part;
        if (!isAlnum(first) || depth >= treeDepthLimit()) return part.refused();
        ++depth;
      } else if (!attribute(in)) {
        return part.refused();
      }
    }
    span.end = in.offset();
    part.atEnd = false;
    part.trees.push_back(span);
  }
}

// Large files are scanned in parts side by side, each starting at a line
// that opens a tree ("\n[" in the text). A part's start is only a guess: it
// counts when the part before it stops exactly there, between trees;
// otherwise the rest of the file is scanned from where that part stopped.
void ScannedFile::scan() {
  struct stat info {};
  uint64_t size = fstat(fd_, &info) == 0 ? static_cast<uint64_t>(info.st_size) : 0;
  unsigned threads = std::min(MAX_SCAN_PARTS, std::max(1u, std::thread::hardware_concurrency()));
  std::vector<uint64_t> starts{0};
  if (size >= PARALLEL_SCAN_BYTES) {
    std::vector<char> window(BOUNDARY_WINDOW);
    for (unsigned k = 1; k < threads; ++k) {
      uint64_t guess = size / threads * k;
      ssize_t got = ::pread(fd_, window.data(), window.size(), static_cast<off_t>(guess));
      for (ssize_t i = 0; i + 1 < got; ++i) {
        if (window[static_cast<size_t>(i)] == '\n' && window[static_cast<size_t>(i) + 1] == '[') {
          uint64_t at = guess + static_cast<uint64_t>(i) + 1;
          if (at > starts.back()) starts.push_back(at);
          break;
        }
      }
    }
  }
  std::vector<Part> parts(starts.size());
  std::vector<std::thread> workers;
  for (size_t k = 1; k < starts.size(); ++k)
    workers.emplace_back([&, k] { parts[k] = scanPart(starts[k], k + 1 < starts.size() ? starts[k + 1] : UINT64_MAX); });
  parts[0] = scanPart(0, starts.size() > 1 ? starts[1] : UINT64_MAX);
  for (std::thread& w : workers) w.join();

  long lines = 0;  // newlines before the current part
  for (size_t k = 0; k < parts.size(); ++k) {
    for (TreeSpan span : parts[k].trees) {
      span.line += lines;
      trees_.push_back(span);
    }
    if (!parts[k].clean) return;
    if (parts[k].atEnd || k + 1 == parts.size()) break;
    lines += parts[k].newlines;
    if (parts[k].stop == starts[k + 1]) continue;
    Part rest = scanPart(parts[k].stop, UINT64_MAX);  // the guess was inside a tree
    for (TreeSpan span : rest.trees) {
      span.line += lines;
      trees_.push_back(span);
    }
    clean_ = rest.clean;
    return;
  }
  clean_ = true;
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
  std::string opening;
  const char* p = text.data() + (span.begin - base);
  const char* end = text.data() + (span.end - base);
  if (!readWord(p, end, opening)) return nullptr;
  return text2ZEL(p, end, prototype, LIMITS);
}

}  // namespace zelcheck
