// Files read and written through their descriptors; see descriptor_io.h.
//
// The input's memory is mapped directly, aligned to and asked for in large
// pages where the system offers them: reading 50 MB into small fresh pages
// costs more in page faults than the copy itself.
#include <zel/support/descriptor_io.h>

#include <zel/support/fatal.h>
#include <zel/support/whole_file.h>

#include <errno.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <new>

namespace zel {

namespace {

constexpr std::size_t LARGE_PAGE = std::size_t{2} << 20;
// The pieces of a regular file: one large page each.
constexpr std::size_t PIECE_BYTES = LARGE_PAGE;
// What a pipe or a growing file is read in.
constexpr std::size_t STEP_BYTES = std::size_t{1} << 20;

std::size_t roundUp(std::size_t n, std::size_t to) { return (n + to - 1) / to * to; }

// Zeroed memory of capacity bytes (a multiple of LARGE_PAGE), aligned to a
// large page.
char* mapMemory(std::size_t capacity) {
  std::size_t mapped = capacity + LARGE_PAGE;
  void* p = ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) outOfMemory();
  char* begin = static_cast<char*>(p);
  char* aligned = reinterpret_cast<char*>(roundUp(reinterpret_cast<std::uintptr_t>(begin), LARGE_PAGE));
  if (aligned > begin) ::munmap(begin, static_cast<std::size_t>(aligned - begin));
  char* end = begin + mapped;
  if (end > aligned + capacity) ::munmap(aligned + capacity, static_cast<std::size_t>(end - (aligned + capacity)));
#ifdef MADV_HUGEPAGE
  ::madvise(aligned, capacity, MADV_HUGEPAGE);
#endif
  return aligned;
}

// Reads into [at, at + size) from offset on; returns the bytes read, fewer
// when the file ends, none when a read fails.
std::size_t readFrom(int fd, char* at, std::size_t size, long long offset) {
  ssize_t got = readAt(fd, static_cast<uint64_t>(offset), at, size);
  return got > 0 ? static_cast<std::size_t>(got) : 0;
}

}  // namespace

InputText::~InputText() {
  if (data_) ::munmap(data_, capacity_);
}

void InputText::reserve(std::size_t capacity) {
  if (capacity <= capacity_) return;
  std::size_t grown = roundUp(capacity, LARGE_PAGE);
  if (grown < 2 * capacity_) grown = 2 * capacity_;
  char* memory = mapMemory(grown);
  if (data_) {
    std::memcpy(memory, data_, size_);
    ::munmap(data_, capacity_);
  }
  data_ = memory;
  capacity_ = grown;
}

// The pages become a fresh mapping that cannot be read, so the addresses
// stay reserved for the unmapping at the end and a stray read is caught.
void InputText::release(std::size_t begin, std::size_t end) {
  if (end > size_) end = size_;
  std::size_t first = roundUp(begin, LARGE_PAGE);
  std::size_t last = end / LARGE_PAGE * LARGE_PAGE;
  if (!data_ || first >= last) return;
  void* p = ::mmap(data_ + first, last - first, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED | MAP_NORESERVE, -1, 0);
  (void)p;  // when the system refuses, the pages just stay
}

void InputText::readInOrder() {
  if (got_.empty()) {
    readRest(-1);
    return;
  }
  for (std::size_t i = 0; i < got_.size(); ++i) readPiece(i);
  endPieces();
}

// Pieces are whole large pages of the memory, so that no two threads fault
// in the same page.
std::size_t InputText::beginPieces(int fd) {
  fd_ = fd;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0) return 0;
  fileSize_ = static_cast<std::size_t>(st.st_size);
  reserve(fileSize_ + 1);
  share_ = PIECE_BYTES;
  got_.assign((fileSize_ + share_ - 1) / share_, 0);
  return got_.size();
}

void InputText::readPiece(std::size_t i) {
  std::size_t begin = i * share_;
  std::size_t end = begin + share_ < fileSize_ ? begin + share_ : fileSize_;
  got_[i] = readFrom(fd_, data_ + begin, end - begin, static_cast<long long>(begin));
}

// Where a piece came up short the file has shrunk, and the text ends there;
// what it grew by is read after the last one.
void InputText::endPieces() {
  size_ = 0;
  for (std::size_t i = 0; i < got_.size(); ++i) {
    std::size_t begin = i * share_;
    std::size_t want = begin + share_ < fileSize_ ? share_ : fileSize_ - begin;
    size_ = begin + got_[i];
    if (got_[i] < want) return;
  }
  readRest(static_cast<long long>(size_));
}

// The memory grows only when it is full: a file read in pieces has a byte
// of room left, enough to find its end.
void InputText::readRest(long long offset) {
  for (;;) {
    if (size_ == capacity_) reserve(size_ + STEP_BYTES);
    std::size_t room = capacity_ - size_;
    std::size_t n;
    if (offset >= 0) {
      n = readFrom(fd_, data_ + size_, room, offset);
      offset += static_cast<long long>(n);
    } else {
      ssize_t r = ::read(fd_, data_ + size_, room);
      if (r < 0 && errno == EINTR) continue;
      n = r > 0 ? static_cast<std::size_t>(r) : 0;
    }
    size_ += n;
    if (n == 0) return;
  }
}

InputStream::int_type InputStream::underflow() {
  ssize_t n;
  do n = ::read(fd_, buffer_, sizeof buffer_);
  while (n < 0 && errno == EINTR);
  if (n <= 0) return traits_type::eof();
  setg(buffer_, buffer_, buffer_ + n);
  return traits_type::to_int_type(buffer_[0]);
}

OutputFile::~OutputFile() { ::close(fd_); }

void OutputFile::write(const char* data, std::size_t size) {
  while (size > 0 && !failed_) {
    ssize_t n = ::write(fd_, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      failed_ = true;
      error_ = n < 0 ? errno : ENOSPC;
      return;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
    written_ += static_cast<std::uint64_t>(n);
  }
}

bool OutputFile::cutToWritten() {
  struct stat st {};
  if (::fstat(fd_, &st) != 0) return false;
  if (!S_ISREG(st.st_mode) || static_cast<std::uint64_t>(st.st_size) == written_) return true;
  return ::ftruncate(fd_, static_cast<off_t>(written_)) == 0;
}

}  // namespace zel
