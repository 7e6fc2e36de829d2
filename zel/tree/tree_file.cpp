// Top-level trees of a file with their start lines; see tree_file.h.
#include <zel/tree/tree_file.h>

#include <sys/stat.h>

#include <algorithm>
#include <cctype>

#include <zel/support/fatal.h>
#include <zel/support/message_form.h>
#include <zel/support/messages.h>

namespace zel {

namespace {

constexpr size_t BUFFER_BYTES = size_t{1} << 20;

// How a fatal error of the reader leaves it on this thread.
struct ReaderStopped {};

[[noreturn]] void leaveReader(int) { throw ReaderStopped{}; }

// A located line's text after the program and the place it names, when it
// names place.
bool dropLocatedPrefix(std::string& text, const Place& place) {
  std::string prefix = locatedLine(Severity::Error, place, "");
  prefix.pop_back();  // the newline
  if (text.compare(0, prefix.size(), prefix) != 0) return false;
  text.erase(0, prefix.size());
  return true;
}

// The reader's message without its newline; in the located form its text
// alone, without the program and the place, which the tool gives itself
// with the line. The reader names the place the thread works on, or the
// input as a whole (it knows no line in a stream).
std::string messageText(const MessageLog& log) {
  std::string text;
  for (const Message& m : log) text += m.text;
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  if (locatedMessages() && !dropLocatedPrefix(text, currentPlace())) dropLocatedPrefix(text, inputPlace());
  return text;
}

}  // namespace

LineCountingBuffer::LineCountingBuffer(std::FILE* file) : file_(file), buffer_(BUFFER_BYTES) {
  setg(buffer_.data(), buffer_.data(), buffer_.data());
  counted_ = buffer_.data();
}

long LineCountingBuffer::line() {
  lines_ += std::count(counted_, static_cast<const char*>(gptr()), '\n');
  counted_ = gptr();
  return lines_ + 1;
}

long LineCountingBuffer::lineOfLastRead() {
  long next = line();
  char last = gptr() > eback() ? gptr()[-1] : beforeBuffer_;
  return last == '\n' && next > 1 ? next - 1 : next;
}

LineCountingBuffer::int_type LineCountingBuffer::underflow() {
  if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
  if (egptr() > eback()) beforeBuffer_ = egptr()[-1];
  lines_ += std::count(counted_, static_cast<const char*>(egptr()), '\n');
  size_t got = std::fread(buffer_.data(), 1, buffer_.size(), file_);
  setg(buffer_.data(), buffer_.data(), buffer_.data() + got);
  counted_ = buffer_.data();
  return got == 0 ? traits_type::eof() : traits_type::to_int_type(*gptr());
}

TreeFile::TreeFile(const std::string& path, const ReaderLimits& limits) : limits_(limits), prototype_(0) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return;
  owned_ = true;
  open(file);
}

TreeFile::TreeFile(std::FILE* file, const ReaderLimits& limits) : limits_(limits), prototype_(0) {
  if (file) open(file);
}

void TreeFile::open(std::FILE* file) {
  file_ = file;
  buffer_ = new LineCountingBuffer(file_);
  in_ = new std::istream(buffer_);
}

TreeFile::~TreeFile() {
  delete in_;
  delete buffer_;
  if (file_ && owned_) std::fclose(file_);
}

// The reader's fatal errors are caught on this thread for the time of one
// tree, with the message they would print.
ZEL* TreeFile::next(long& line) {
  MessageLog log;
  collectMessages(&log);
  setThreadExitHandler(leaveReader);
  try {
    ZEL* tree = read(line);
    setThreadExitHandler(nullptr);
    collectMessages(nullptr);
    return tree;
  } catch (const ReaderStopped&) {
    setThreadExitHandler(nullptr);
    collectMessages(nullptr);
    throw TreeReadError(buffer_->lineOfLastRead(), messageText(log));
  }
}

// As the generator reads a file: an opening word that does not open a node
// means the text is not in the tree text form at all.
ZEL* TreeFile::read(long& line) {
  if (!in_) return nullptr;
  int c = buffer_->sgetc();
  while (c != std::char_traits<char>::eof() && std::isspace(c)) c = buffer_->snextc();
  line = buffer_->line();
  if (!readWord(*in_, word_)) return nullptr;
  if (word_[0] != '[') notZelText();
  return text2ZEL(*in_, prototype_, limits_);
}

}  // namespace zel
