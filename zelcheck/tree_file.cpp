// Top-level trees of a file with their start lines; see tree_file.h.
#include "tree_file.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>

#include <zel/fatal.h>
#include <zel/text_reader.h>

namespace zelcheck {

namespace {
constexpr size_t BUFFER_BYTES = size_t{1} << 20;
}

LineCountingBuffer::LineCountingBuffer(std::FILE* file) : file_(file), buffer_(BUFFER_BYTES) {
  setg(buffer_.data(), buffer_.data(), buffer_.data());
  counted_ = buffer_.data();
}

long LineCountingBuffer::line() {
  lines_ += std::count(counted_, static_cast<const char*>(gptr()), '\n');
  counted_ = gptr();
  return lines_ + 1;
}

LineCountingBuffer::int_type LineCountingBuffer::underflow() {
  if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
  lines_ += std::count(counted_, static_cast<const char*>(egptr()), '\n');
  size_t got = std::fread(buffer_.data(), 1, buffer_.size(), file_);
  setg(buffer_.data(), buffer_.data(), buffer_.data() + got);
  counted_ = buffer_.data();
  return got == 0 ? traits_type::eof() : traits_type::to_int_type(*gptr());
}

TreeFile::TreeFile(const std::string& path) : prototype_(0) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return;
  file_ = std::fopen(path.c_str(), "rb");
  if (!file_) return;
  buffer_ = new LineCountingBuffer(file_);
  in_ = new std::istream(buffer_);
}

TreeFile::~TreeFile() {
  delete in_;
  delete buffer_;
  if (file_) std::fclose(file_);
}

// As the generator reads a file: an opening word that does not open a node
// means the text is not in the tree text form at all.
ZEL* TreeFile::next(long& line) {
  if (!in_) return nullptr;
  int c = buffer_->sgetc();
  while (c != std::char_traits<char>::eof() && std::isspace(c)) c = buffer_->snextc();
  line = buffer_->line();
  if (!readWord(*in_, word_)) return nullptr;
  if (word_[0] != '[') zel::notZelText();
  return text2ZEL(*in_, prototype_);
}

}  // namespace zelcheck
