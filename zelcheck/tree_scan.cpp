// The scan of a file's top-level trees and building one of them; see
// tree_scan.h. The scan follows the reader (zel/text_reader.cpp) step by
// step: the same words, the same attribute terminator and buffer limit,
// the same checks.
#include "tree_scan.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <istream>
#include <streambuf>

#include <zel/text_reader.h>

namespace zelcheck {

namespace {

constexpr size_t READ_BYTES = size_t{1} << 20;

// Room for an attribute's text with its terminator, as the reader has it.
constexpr size_t ATTR_BUF_SIZE = 2000;

// White space as the reader's words know it (isspace in the C locale).
bool isBlank(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// The file's bytes in order, with their offset and the newlines passed.
class Bytes {
 public:
  explicit Bytes(int fd) : fd_(fd), buffer_(READ_BYTES) {}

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
  long line() const { return newlines_ + 1; }

  // The next blank-separated word, as readWord reads it.
  bool word(std::string& out) {
    out.clear();
    int c = peek();
    while (c >= 0 && isBlank(c)) {
      get();
      c = peek();
    }
    while (c >= 0 && !isBlank(c)) {
      out.push_back(static_cast<char>(get()));
      c = peek();
    }
    return !out.empty();
  }

 private:
  bool refill() {
    base_ += len_;
    pos_ = 0;
    len_ = 0;
    ssize_t got;
    do {
      got = ::read(fd_, buffer_.data(), buffer_.size());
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

// Reads an attribute's raw text after its opening word, as readAttrText and
// readAttr do; false where the reader would stop the process.
bool attribute(Bytes& in) {
  in.get();  // the blank after "[+"
  int before2 = 0, before1 = 0;
  size_t firstEquals = SIZE_MAX;
  for (size_t i = 0;; ++i) {
    int c = in.get();
    if (c < 0 || i >= ATTR_BUF_SIZE) return false;
    if (c == ']' && i >= 2 && before1 == '+' && before2 == ' ') {
      size_t length = i - 2;
      if (length == 0) return true;
      return firstEquals != SIZE_MAX && firstEquals != 0 && firstEquals + 1 != length;
    }
    if (c == '=' && firstEquals == SIZE_MAX) firstEquals = i;
    before2 = before1;
    before1 = c;
  }
}

// Reads a stream from memory, for building one tree.
class MemoryBuffer : public std::streambuf {
 public:
  MemoryBuffer(char* begin, char* end) { setg(begin, begin, end); }
};

}  // namespace

ScannedFile::ScannedFile(const std::string& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return;
  fd_ = ::open(path.c_str(), O_RDONLY);
  if (fd_ >= 0) scan();
}

ScannedFile::~ScannedFile() {
  if (fd_ >= 0) ::close(fd_);
}

// As readTrees and text2ZEL: a tree is an opening word beginning with '[',
// a type word beginning with a letter or digit, then attributes, children
// and its closing word.
void ScannedFile::scan() {
  Bytes in(fd_);
  std::string word;
  for (;;) {
    int c = in.peek();
    while (c >= 0 && isBlank(c)) {
      in.get();
      c = in.peek();
    }
    TreeSpan span;
    span.begin = in.offset();
    span.line = in.line();
    if (!in.word(word)) break;
    if (word[0] != '[') return;
    if (!in.word(word)) break;
    if (!std::isalnum(static_cast<unsigned char>(word[0]))) return;
    span.type = name2Type(word.c_str());
    long depth = 1;
    while (depth > 0) {
      if (!in.word(word)) {
        clean_ = true;  // a tree cut off at the end ends the trees
        return;
      }
      if (word[0] == ']') {
        --depth;
      } else if (word.size() < 2 || word[1] != '+') {
        if (!in.word(word)) {
          clean_ = true;
          return;
        }
        if (!std::isalnum(static_cast<unsigned char>(word[0])) || depth >= MAX_TREE_DEPTH) return;
        ++depth;
      } else if (!attribute(in)) {
        return;
      }
    }
    span.end = in.offset();
    trees_.push_back(span);
  }
  clean_ = true;
}

ZEL* ScannedFile::build(const TreeSpan& span, std::string& buffer) const {
  buffer.resize(static_cast<size_t>(span.end - span.begin));
  size_t done = 0;
  while (done < buffer.size()) {
    ssize_t got = ::pread(fd_, &buffer[done], buffer.size() - done, static_cast<off_t>(span.begin + done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return nullptr;
    done += static_cast<size_t>(got);
  }
  MemoryBuffer memory(&buffer[0], &buffer[0] + buffer.size());
  std::istream in(&memory);
  ZEL prototype(0);
  std::string opening;
  if (!readWord(in, opening)) return nullptr;
  return text2ZEL(in, prototype);
}

}  // namespace zelcheck
