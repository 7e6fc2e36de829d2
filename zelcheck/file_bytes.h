// Bytes of a file read into memory of their own.
//
// The scan reads pieces of about a megabyte, and the stretch of a tree
// longer than that as a whole. The memory is mapped apart from the heap and
// grown by remapping, so that a long stretch is not copied as it grows and
// leaves nothing behind in the heap for the check that follows the scan.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace zelcheck {

class FileBytes {
 public:
  FileBytes() = default;
  ~FileBytes();
  FileBytes(const FileBytes&) = delete;
  FileBytes& operator=(const FileBytes&) = delete;

  // Appends up to want bytes of fd from offset at, fewer only at the end of
  // the file; false on a read error. Without memory for them it fails as
  // operator new does.
  bool append(int fd, uint64_t at, size_t want);
  void clear() { size_ = 0; }
  size_t size() const { return size_; }
  std::string_view view() const { return std::string_view(data_, size_); }

 private:
  void reserve(size_t bytes);

  char* data_ = nullptr;
  size_t size_ = 0;
  size_t capacity_ = 0;
};

}  // namespace zelcheck
