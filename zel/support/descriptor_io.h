// Files read and written through their descriptors: the module reads its
// input and writes its output with these, and a message finds its line in
// the input text they hold.
//
// InputText holds a whole input in memory: a regular file is read in a few
// pieces side by side, straight into memory that is not cleared first, since
// nothing else of a run can start before its input is in; anything else (a
// pipe, a terminal) is read in order until it ends. InputStream hands the
// same descriptor to the readers that take a stream. OutputFile writes the
// output in as few calls as it is given, and counts what it wrote, so that a
// file written over in place can be cut to exactly that.
#pragma once

#include <cstddef>
#include <cstdint>
#include <streambuf>
#include <string_view>
#include <vector>

namespace zel {

class InputText {
 public:
  InputText() = default;
  ~InputText();
  InputText(const InputText&) = delete;
  InputText& operator=(const InputText&) = delete;

  // Reads the input of fd until it ends, from its start when it is a
  // regular file, which may be read in pieces side by side. beginPieces
  // returns how many (0 when fd is not a regular file with something in
  // it); then either readPiece reads each, once and on any thread, and
  // endPieces joins them once all are read, or readInOrder reads it all.
  // A file that grows while it is read is read to its new end; one that
  // shrinks gives what could be read. A failed read ends the text where it
  // stops.
  std::size_t beginPieces(int fd);
  void readPiece(std::size_t i);
  void endPieces();
  void readInOrder();
  // The length of the file read in pieces, as it was when they began.
  std::size_t fileSize() const { return fileSize_; }

  std::string_view text() const { return std::string_view(data_, size_); }
  // Gives back the memory of the whole large pages within [begin, end) of
  // the text, which its reader is done with; the bytes around them stay.
  // Those pages may not be read again (a read faults). Any thread may give
  // back pieces that share no page with what the others read.
  void release(std::size_t begin, std::size_t end);

 private:
  // Reads in order from offset (or from the current position, when offset
  // is negative) until the input ends, growing the memory as needed.
  void readRest(long long offset);
  // Keeps the text and makes room for at least capacity bytes.
  void reserve(std::size_t capacity);

  int fd_ = -1;
  char* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;  // bytes mapped at data_
  std::size_t fileSize_ = 0;  // of a file read in pieces, when they began
  std::size_t share_ = 0;     // the length of a piece
  std::vector<std::size_t> got_;  // what each piece read
};

// An input descriptor as a stream buffer, for the readers that take a
// stream; the descriptor stays its owner's.
class InputStream : public std::streambuf {
 public:
  explicit InputStream(int fd) : fd_(fd) {}

 protected:
  int_type underflow() override;

 private:
  int fd_;
  char buffer_[64 * 1024];
};

class OutputFile {
 public:
  explicit OutputFile(int fd) : fd_(fd) {}
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Writes all of data; after a failed write nothing more is written.
  void write(const char* data, std::size_t size);
  bool failed() const { return failed_; }
  // The errno of the write that failed.
  int error() const { return error_; }
  // Cuts a regular file to what was written (other files stay as they
  // are); false when that fails.
  bool cutToWritten();
  int fd() const { return fd_; }

 private:
  int fd_;
  bool failed_ = false;
  int error_ = 0;
  std::uint64_t written_ = 0;
};

}  // namespace zel
