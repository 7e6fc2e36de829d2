// Message routing; see messages.h.
#include <zel/support/messages.h>

#include <cstdarg>

namespace zel {

namespace {
// Not owned: the log must stay alive until collectMessages is given another one or null.
thread_local MessageLog* collecting = nullptr;
}

void writeMessage(FILE* stream, const std::string& text) {
  if (collecting) {
    collecting->push_back({stream, text});
    return;
  }
  std::fwrite(text.data(), 1, text.size(), stream);
}

void printMessage(FILE* stream, const char* format, ...) {
  va_list args;
  va_start(args, format);
  // The measuring pass uses up args, so the writing pass needs a copy of its own.
  va_list again;
  va_copy(again, args);
  int length = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  std::string text(length > 0 ? static_cast<size_t>(length) : 0, '\0');
  if (length > 0) std::vsnprintf(&text[0], text.size() + 1, format, again);
  va_end(again);
  writeMessage(stream, text);
}

void collectMessages(MessageLog* log) { collecting = log; }

void replayMessages(const MessageLog& log) {
  for (const Message& m : log) {
    // Buffered standard output is pushed out first, so that an error line follows the output
    // written before it.
    if (m.stream == stderr) std::fflush(stdout);
    std::fwrite(m.text.data(), 1, m.text.size(), m.stream);
  }
}

}  // namespace zel
