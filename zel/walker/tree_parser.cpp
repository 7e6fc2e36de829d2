// The walker's checks, reports, output linking and trial state; see tree_parser.h.
#include <zel/support/fatal.h>
#include <zel/support/message_form.h>
#include <zel/support/messages.h>
#include <zel/tree/node_types.h>
#include <zel/walker/tree_parser.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// A parse error as the located form has it: the statement's place, the
// text without "parse error: " and its newline, and what became of it.
std::string locatedParseError(std::string text) {
  const std::string prefix = "parse error: ";
  if (text.compare(0, prefix.size(), prefix) == 0) text.erase(0, prefix.size());
  while (!text.empty() && text.back() == '\n') text.pop_back();
  return zel::locatedLine(zel::Severity::Error, zel::currentPlace(), text + "; the statement is left out");
}

}  // namespace

// Every report leaves its statement out of the output.
void STreeParser::report(const char* format, ...) {
  ++errors_;
  zel::noteLeftOut();
  va_list args;
  va_start(args, format);
  char line[256];
  int length = std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  // A plain message of up to 255 characters goes out straight from the stack buffer. At 256 the
  // terminating zero no longer fits and the text has been cut, so it is formatted again at full
  // length below. The located form goes that way too, as its text has to be rewritten.
  if (length >= 0 && static_cast<size_t>(length) < sizeof line && !zel::locatedMessages()) {
    zel::writeMessage(stderr, line);
    return;
  }
  // The first vsnprintf used up args, so the list is started anew before it is read again.
  va_start(args, format);
  std::string text(length > 0 ? static_cast<size_t>(length) : 0, '\0');
  if (length > 0) std::vsnprintf(&text[0], text.size() + 1, format, args);
  va_end(args);
  zel::writeMessage(stderr, zel::locatedMessages() ? locatedParseError(text) : text);
}

void STreeParser::mismatched_range(int lower, int upper, PCCTS_AST* found) {
  if (found)
    report("parse error: expected token range %d..%d found token %d\n", lower, upper, found->type());
  else
    report("parse error: expected token range %d..%d found NULL tree\n", lower, upper);
}

void STreeParser::missing_wildcard() {
  if (zel::locatedMessages())
    report("parse error: expected any token/tree, found NULL tree\n");
  else
    report("parse error: expected any token/tree found found NULL tree\n");
}

void STreeParser::mismatched_token(int expected, PCCTS_AST* found) {
  if (found)
    report("parse error: expected token %d found token %d\n", expected, found->type());
  else
    report("parse error: expected token %d found NULL tree\n", expected);
}

// Located, the tree is named by its type.
void STreeParser::no_viable_alt(const char* rule, PCCTS_AST* node) {
  if (node && zel::locatedMessages())
    report("parse error: in rule %s, no viable alternative for %s\n", rule, type2Name(node->type()));
  else if (node)
    report("parse error: in rule %s, no viable alternative for tree\n", rule);
  else
    report("parse error: in rule %s, no viable alternative for NULL tree\n", rule);
}

void STreeParser::failGuess() { longjmp(guess_return, 1); }

// Outside a trial a mismatch is only reported: the method returns and the caller goes on with the
// same node, which may be null. Under a trial failGuess leaves by longjmp, so nothing is printed
// or counted.
void STreeParser::MATCH(PCCTS_AST* node, int type) {
  if (node && node->type() == type) return;
  if (guessing) failGuess();
  mismatched_token(type, node);
}

void STreeParser::MATCHRANGE(PCCTS_AST* node, int lower, int upper) {
  if (node && node->type() >= lower && node->type() <= upper) return;
  if (guessing) failGuess();
  mismatched_range(lower, upper, node);
}

void STreeParser::WILDCARD(PCCTS_AST* node) {
  if (node) return;
  if (guessing) failGuess();
  missing_wildcard();
}

void STreeParser::panic(const char* message) {
  zel::fatalError(255, "panic: %s\n", message);
}

// Copies the trial state into area, which serves as plain storage, so that an inner trial can
// overwrite guess_return and restore_state can put the outer jump target back. errors_ is not
// copied, so restoring leaves the error count alone.
void STreeParser::save_state(STreeParser* area) {
  area->unused0_ = unused0_;
  area->unused1_ = unused1_;
  area->guessing = guessing;
  std::memcpy(area->guess_return, guess_return, sizeof guess_return);
}

void STreeParser::restore_state(STreeParser* area) {
  unused0_ = area->unused0_;
  unused1_ = area->unused1_;
  guessing = area->guessing;
  std::memcpy(guess_return, area->guess_return, sizeof guess_return);
}

// Has to run before the children are added: a root set later replaces what _mkchild put in *root
// without linking it.
void STreeParser::_mkroot(PCCTS_AST** root, PCCTS_AST**, PCCTS_AST**, PCCTS_AST* node) {
  *root = node;
}

// A child that is itself a list is attached whole; the next child follows
// its last node.
void STreeParser::_mkchild(PCCTS_AST** root, PCCTS_AST** first, PCCTS_AST** last, PCCTS_AST* node) {
  // With root R, child a, then the list b, c and then d: a goes under R, b is linked right of a,
  // *last moves on to c, and d is linked right of c. Without a root the first child itself becomes
  // *root and the others follow as its siblings.
  if (!*first) {
    *last = *first = node;
    if (!*root)
      *root = node;
    else
      (*root)->setDown(node);
  } else if (*last) {
    (*last)->setRight(node);
    *last = node;
  }
  if (*last) *last = (*last)->tail();
}
