// What a run says about its input as a whole: the place of each statement
// for located messages, the tree the input ends in, and the verdict of
// --strict (see Adjoint::run).
#include <string>
#include <vector>

#include "adjoint.h"
#include <zel/support/fatal.h>
#include <zel/support/message_form.h>
#include <zel/support/messages.h>

// Located messages name the line and column of each statement's opening
// "[", counted in one pass before any statement's text is given back.
void Adjoint::placeStatements(const std::vector<TreeSpan>& spans) {
  places_.clear();
  if (!zel::locatedMessages()) return;
  places_.reserve(spans.size());
  zel::LineCounter lines(zel::heldInputText());
  zel::Place input = zel::inputPlace();
  for (const TreeSpan& span : spans) {
    places_.push_back(lines.at(span.begin - 1));
    places_.back().file = input.file;
  }
}

zel::Place Adjoint::statementPlace(size_t i) const { return i < places_.size() ? places_[i] : zel::inputPlace(); }

// A tree the input ends in is left out, as the reader always did; under
// --strict or with located messages that is said, as the last message.
void Adjoint::reportCutOffTree(const zel::Place& place) {
  zel::noteLeftOut();
  if (zel::locatedMessages()) {
    zel::writeMessage(stderr, zel::locatedLine(zel::Severity::Error, place,
                                               "the input ends inside this tree; it is left out"));
  } else {
    std::string file = place.file ? place.file : "";
    zel::writeMessage(stderr, "adjoint: " + file + ": the input ends inside the tree of line " +
                                  std::to_string(place.line) + "; it is left out\n");
  }
}

namespace {

std::string counted(long n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

// --strict: the run fails after all of its messages, before the output is
// finished, so the output goes as on any other failure.
void Adjoint::failOnProblems() {
  long leftOut = zel::leftOutCount();
  long warnings = zel::warningCount();
  if (leftOut == 0 && warnings == 0) return;
  std::string text = "--strict: ";
  if (leftOut > 0) text += counted(leftOut, "statement left out", "statements left out");
  if (leftOut > 0 && warnings > 0) text += " and ";
  if (warnings > 0) text += counted(warnings, "warning", "warnings");
  if (zel::locatedMessages()) zel::fatalLine(zel::locatedLine(zel::Severity::Error, zel::inputPlace(), text));
  zel::fatalLine("adjoint: " + text + "\n");
}
