// Finding the top-level trees of a file without building them, and
// building any one of them later, on any thread.
//
// The scan is the library's (zel/tree/top_level_scan.h), with the reader's own
// checks, and records where each complete top-level tree lies, the line it
// starts on and its root's type. It stops at the first place where the
// reader would stop the process (a word that cannot start a node, an
// attribute without '=', a tree nested too deep), so that the caller can let
// the reader itself report that place. A tree cut off by the end of the file
// ends the trees there, as the reader ends them. The file is read and
// scanned in pieces side by side. A tree is built from its bytes with the
// library's reader.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <zel/tree/node.h>

namespace zelcheck {

// A top-level tree of a file.
struct FileTree {
  uint64_t begin = 0;  // just after the tree's opening word
  uint64_t end = 0;    // just after its closing word
  long line = 0;       // of the opening word, from 1
  int type = 0;        // of the root node
};

class ScannedFile {
 public:
  // Opens and scans path; ok() is false when it cannot be read as a
  // regular file, clean() false when the reader would refuse its text.
  // The file is read and scanned in pieces of about pieceBytes, side by
  // side, so that the scan holds a piece per thread at once.
  static constexpr size_t PIECE_BYTES = size_t{1} << 20;
  explicit ScannedFile(const std::string& path, size_t pieceBytes = PIECE_BYTES);
  // Copies stream (standard input) to an unnamed temporary file and scans
  // the copy, which the random reads need; ok() is false when the stream
  // cannot be read to its end or the copy cannot be made.
  explicit ScannedFile(std::FILE* stream, size_t pieceBytes = PIECE_BYTES);
  ~ScannedFile();
  ScannedFile(const ScannedFile&) = delete;
  ScannedFile& operator=(const ScannedFile&) = delete;

  bool ok() const { return fd_ >= 0; }
  bool clean() const { return clean_; }
  // Why ok() is false, as an errno (0: not known).
  int error() const { return error_; }
  // The file from its start, read independently of the scan, for the
  // reader to report where it refuses the text; null when it cannot be
  // had. The caller closes it.
  std::FILE* reopen() const;
  const std::vector<FileTree>& trees() const { return trees_; }

  // The tree at span, built by the library's reader; the caller owns it.
  // buffer is the caller's scratch space. Safe to call from several
  // threads at once.
  ZEL* build(const FileTree& span, std::string& buffer) const;

  // The bytes from begin to end in text, for building several trees that
  // lie there with buildIn at the cost of one read; false when they cannot
  // be read.
  bool read(uint64_t begin, uint64_t end, std::string& text) const;
  // The tree at span, which lies in text read from base on.
  ZEL* buildIn(const std::string& text, uint64_t base, const FileTree& span) const;

 private:
  void scan();

  size_t pieceBytes_;
  int fd_ = -1;
  int error_ = 0;
  bool clean_ = false;
  std::vector<FileTree> trees_;
};

}  // namespace zelcheck
