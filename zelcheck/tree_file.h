// Reading the top-level trees of a file one at a time, with the line on
// which each one starts.
//
// The trees are read with the library's reader, so the text form is taken
// exactly as the generator takes it (versions 10 and 13 alike, and the same
// messages and exit status for malformed text). The checker reads a file
// this way when the scan (tree_scan.h) finds text the reader refuses, so
// that the reader itself reports it; the tests hold the scan against it.
// The file is read through a buffer that counts the newlines it has handed
// out, so finding a tree's line costs nothing beyond the reading itself.
#pragma once

#include <cstdio>
#include <istream>
#include <streambuf>
#include <string>
#include <vector>

#include <zel/node.h>

namespace zelcheck {

// A read-only stream buffer over a file that knows its line number.
class LineCountingBuffer : public std::streambuf {
 public:
  explicit LineCountingBuffer(std::FILE* file);
  // The line (from 1) of the next character to be read.
  long line();

 protected:
  int_type underflow() override;

 private:
  std::FILE* file_;
  std::vector<char> buffer_;
  const char* counted_ = nullptr;  // newlines before this point are in lines_
  long lines_ = 0;
};

class TreeFile {
 public:
  // Opens path; false from ok() when it cannot be read as a regular file.
  explicit TreeFile(const std::string& path);
  ~TreeFile();
  TreeFile(const TreeFile&) = delete;
  TreeFile& operator=(const TreeFile&) = delete;

  bool ok() const { return file_ != nullptr; }

  // The next top-level tree, or null at the end of the file (also when the
  // last tree is cut off, as the generator reads it); line gets the line of
  // the tree's opening word. The caller owns the tree.
  ZEL* next(long& line);

 private:
  std::FILE* file_ = nullptr;
  LineCountingBuffer* buffer_ = nullptr;
  std::istream* in_ = nullptr;
  ZEL prototype_;
  std::string word_;
};

}  // namespace zelcheck
