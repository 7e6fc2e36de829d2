// The two forms of the programs' messages, and the places they name.
//
// Classic is the form the tools have always printed, which scripts and the
// neighbouring stages match: every message with its own wording, some on
// standard output. Located puts every message on standard error as
// "PROGRAM: FILE:LINE:COL: error: TEXT" (or "warning:"), the form compilers
// use, so that an editor or an IDE can jump to the place; the parts of the
// place that are not known are left out ("PROGRAM: FILE: error: TEXT",
// "PROGRAM: error: TEXT"). The form is chosen once, before any work starts.
//
// Places: the input file's name is set once; a reader error names the line
// and column of a position in the input text when the text is held in
// memory (setInputText), and a thread that works on one statement sets that
// statement's place (PlaceScope), which its messages then name.
//
// The problems that --strict turns into a failure (statements left out, a
// cut-off last tree, warnings) are counted here, on any thread.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zel {

class InputText;

enum class MessageForm { Classic, Located };
enum class Severity { Error, Warning };

void setMessageForm(MessageForm form);
bool locatedMessages();
// The program's name, the first word of a located message.
void setProgramName(const char* name);
const char* programName();

// A place in a file: line and column from 1, 0 when not known; no file
// means the message is about the run as a whole.
struct Place {
  const char* file = nullptr;
  long line = 0;
  long column = 0;
};

// The input's name as messages show it ("-" for standard input).
void setInputName(const char* name);
// The place of the input file as a whole.
Place inputPlace();
// The input text once it is read whole; positions in it get a line.
void setInputText(const InputText* text);
// Forgets text when it is the one set (its owner is going away).
void forgetInputText(const InputText* text);
// That text (empty before it is read).
std::string_view heldInputText();
// The line and column of position when it lies in the input text (the file
// alone otherwise, or for a null position).
Place placeInInput(const char* position);

// Line and column of offsets that grow, in one pass over the text.
class LineCounter {
 public:
  explicit LineCounter(std::string_view text) : text_(text) {}
  Place at(std::size_t offset);

 private:
  std::string_view text_;
  std::size_t counted_ = 0;    // newlines before this offset are in line_
  std::size_t lineStart_ = 0;  // the offset of the current line's start
  long line_ = 1;
};

// The statement the calling thread works on, while the scope lives.
class PlaceScope {
 public:
  explicit PlaceScope(const Place& place);
  ~PlaceScope();
  PlaceScope(const PlaceScope&) = delete;
  PlaceScope& operator=(const PlaceScope&) = delete;

 private:
  const Place* outer_;
  Place place_;
};
// The calling thread's statement, or the input file when it works on none.
Place currentPlace();

// "PROGRAM: FILE:LINE:COL: error: TEXT\n", without the unknown parts.
std::string locatedLine(Severity severity, const Place& place, const std::string& text);

// The problems of a run that --strict fails.
void noteLeftOut();
void noteWarning();
long leftOutCount();
long warningCount();

}  // namespace zel
