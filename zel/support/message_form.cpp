// The message forms and places; see message_form.h.
#include <zel/support/message_form.h>

#include <algorithm>
#include <atomic>
#include <cstring>

#include <zel/support/descriptor_io.h>

namespace zel {

namespace {

MessageForm form = MessageForm::Classic;
const char* program = "adjoint";
std::string input;
bool haveInput = false;
// Borrowed, not owned: the text's owner must call forgetInputText before it goes away, or later
// lookups read a dead object.
const InputText* inputText = nullptr;
// Points into the innermost live PlaceScope of this thread, null outside any scope.
thread_local const Place* threadPlace = nullptr;
std::atomic<long> leftOut{0};
std::atomic<long> warnings{0};

}  // namespace

void setMessageForm(MessageForm chosen) { form = chosen; }
bool locatedMessages() { return form == MessageForm::Located; }
void setProgramName(const char* name) { program = name; }
const char* programName() { return program; }

void setInputName(const char* name) {
  // The name is copied, but places hand out a pointer into this copy, so setting another name can
  // leave earlier places dangling.
  input = name ? name : "";
  haveInput = name != nullptr;
}

Place inputPlace() {
  Place place;
  if (haveInput) place.file = input.c_str();
  return place;
}

void setInputText(const InputText* text) { inputText = text; }
void forgetInputText(const InputText* text) {
  // Another text may have been set since; that one stays.
  if (inputText == text) inputText = nullptr;
}
std::string_view heldInputText() { return inputText ? inputText->text() : std::string_view(); }

Place placeInInput(const char* position) {
  if (!position || !inputText) return inputPlace();
  std::string_view text = inputText->text();
  // The position just past the last byte counts as inside, so an error at the end of the input
  // still gets a line.
  if (position < text.data() || position > text.data() + text.size()) return inputPlace();
  Place place = LineCounter(text).at(static_cast<std::size_t>(position - text.data()));
  place.file = inputPlace().file;
  return place;
}

Place LineCounter::at(std::size_t offset) {
  offset = std::min(offset, text_.size());
  for (std::size_t at = counted_; at < offset;) {
    const void* found = std::memchr(text_.data() + at, '\n', offset - at);
    if (!found) break;
    at = static_cast<std::size_t>(static_cast<const char*>(found) - text_.data()) + 1;
    ++line_;
    lineStart_ = at;
  }
  counted_ = std::max(counted_, offset);
  Place place;
  place.line = line_;
  place.column = static_cast<long>(offset - lineStart_) + 1;
  return place;
}

// Scopes nest: the destructor restores the outer place, so they must end in reverse order on the
// thread that made them.
PlaceScope::PlaceScope(const Place& place) : outer_(threadPlace), place_(place) { threadPlace = &place_; }
PlaceScope::~PlaceScope() { threadPlace = outer_; }

Place currentPlace() { return threadPlace ? *threadPlace : inputPlace(); }

std::string locatedLine(Severity severity, const Place& place, const std::string& text) {
  std::string line = program;
  line += ": ";
  if (place.file) {
    line += place.file;
    if (place.line > 0) {
      line += ':' + std::to_string(place.line);
      // A column is written only after a known line.
      if (place.column > 0) line += ':' + std::to_string(place.column);
    }
    line += ": ";
  }
  line += severity == Severity::Error ? "error: " : "warning: ";
  line += text;
  line += '\n';
  return line;
}

void noteLeftOut() { ++leftOut; }
void noteWarning() { ++warnings; }
long leftOutCount() { return leftOut; }
long warningCount() { return warnings; }

}  // namespace zel
