// See file_bytes.h.
#include "file_bytes.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <new>

#include <zel/support/whole_file.h>

namespace zelcheck {

FileBytes::~FileBytes() {
  if (data_) ::munmap(data_, capacity_);
}

// Growing may move the mapping, so a view() taken earlier must not be used afterwards.
void FileBytes::reserve(size_t bytes) {
  if (bytes <= capacity_) return;
  const size_t page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
  size_t capacity = std::max(bytes, 2 * capacity_);
  // With 4096-byte pages, a first request for 5000 bytes maps 8192; a later one for 9000 doubles
  // that to 16384.
  capacity = (capacity + page - 1) / page * page;
  void* p = data_ ? ::mremap(data_, capacity_, capacity, MREMAP_MAYMOVE)
                  : ::mmap(nullptr, capacity, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) {
    // As operator new does: the run's handler ends it with its message.
    if (std::new_handler handler = std::get_new_handler()) handler();
    throw std::bad_alloc();
  }
  // Set only on success: a failed mremap leaves the old mapping in place, and the members still
  // describe it.
  data_ = static_cast<char*>(p);
  capacity_ = capacity;
}

bool FileBytes::append(int fd, uint64_t at, size_t want) {
  reserve(size_ + want);
  ssize_t got = zel::readAt(fd, at, data_ + size_, want);
  if (got < 0) return false;
  // Counts only the bytes read, so after an error the earlier contents stand.
  size_ += static_cast<size_t>(got);
  return true;
}

}  // namespace zelcheck
