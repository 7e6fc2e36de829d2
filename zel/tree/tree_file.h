// Reading the top-level trees of a file one at a time, with the line on
// which each one starts, for the tools that read what the generator writes.
//
// The trees are read with the library's reader, so the text form is taken
// as the generator takes it (versions 10 and 13 alike), but with the limits
// the caller gives: the tools lift the limit on an attribute's length, since
// the generator writes attributes of any length. Where the reader would stop
// the process, next() throws a TreeReadError instead, with the reader's
// message and the line where it stopped, so that the tool can name the file
// and the line. The file is read through a buffer that counts the newlines
// it has handed out, so finding a line costs nothing beyond the reading.
#pragma once

#include <cstdio>
#include <istream>
#include <stdexcept>
#include <streambuf>
#include <string>
#include <vector>

#include <zel/tree/node.h>
#include <zel/tree/text_reader.h>

namespace zel {

// A read-only stream buffer over a file that knows its line number.
class LineCountingBuffer : public std::streambuf {
 public:
  explicit LineCountingBuffer(std::FILE* file);
  // The line (from 1) of the next character to be read.
  long line();
  // The line of the last character read (1 before any).
  long lineOfLastRead();

 protected:
  int_type underflow() override;

 private:
  std::FILE* file_;
  std::vector<char> buffer_;
  const char* counted_ = nullptr;  // newlines before this point are in lines_
  long lines_ = 0;
  char beforeBuffer_ = 0;  // the last character of the buffer before this one
};

// The reader refused the text: its own message (without the newline) and
// the line of the last character it read, where it found the fault. In the
// located form (zel/support/message_form.h) the message is the located text alone
// ("incorrect ZEL text format"), which the tool puts after its own
// "PROGRAM: FILE:LINE: error: ".
class TreeReadError : public std::runtime_error {
 public:
  TreeReadError(long line, const std::string& message) : std::runtime_error(message), line_(line) {}
  long line() const { return line_; }

 private:
  long line_;
};

class TreeFile {
 public:
  // Opens path; false from ok() when it cannot be read as a regular file.
  explicit TreeFile(const std::string& path, const ReaderLimits& limits = UNLIMITED_ATTRIBUTES);
  // Reads an open stream such as standard input, which stays open.
  explicit TreeFile(std::FILE* file, const ReaderLimits& limits = UNLIMITED_ATTRIBUTES);
  ~TreeFile();
  TreeFile(const TreeFile&) = delete;
  TreeFile& operator=(const TreeFile&) = delete;

  bool ok() const { return file_ != nullptr; }

  // The next top-level tree, or null at the end of the file (also when the
  // last tree is cut off, as the generator reads it); line gets the line of
  // the tree's opening word. The caller owns the tree. Throws TreeReadError
  // where the reader would end the process.
  ZEL* next(long& line);

 private:
  void open(std::FILE* file);
  ZEL* read(long& line);

  std::FILE* file_ = nullptr;
  bool owned_ = false;
  ReaderLimits limits_;
  LineCountingBuffer* buffer_ = nullptr;
  std::istream* in_ = nullptr;
  ZEL prototype_;
  std::string word_;
};

}  // namespace zel
