// How tightly a piece of C text binds, and whether a literal is a double;
// see c_text.h. A small scanner over the text's tokens, enough to find where
// a primary expression and its postfix suffixes end; brackets are matched and
// string and character literals skipped, so their contents never count.
#include "c_text.h"

#include <cstddef>
#include <string>

namespace zel2c {

namespace {

bool isIdentifierStart(char c) { return c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isIdentifierChar(char c) { return isIdentifierStart(c) || isDigit(c); }
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// Reads the scanner's cursor forward; every step returns false when the text
// does not have the expected shape.
class Scanner {
 public:
  explicit Scanner(std::string_view text) : text_(text) {}

  bool atEnd() const { return pos_ >= text_.size(); }
  char peek(std::size_t ahead = 0) const { return pos_ + ahead < text_.size() ? text_[pos_ + ahead] : '\0'; }
  void skipBlanks() {
    while (!atEnd() && isBlank(text_[pos_])) ++pos_;
  }

  // primary = identifier | pp-number | string | character | "(" balanced ")"
  bool primary() {
    char c = peek();
    if (isIdentifierStart(c)) return identifier();
    if (isDigit(c) || (c == '.' && isDigit(peek(1)))) return number();
    if (c == '"' || c == '\'') return quoted();
    if (c == '(') return balanced();
    return false;
  }

  // postfix = primary ("[" balanced "]" | "(" balanced ")" | ("." | "->") identifier)*
  bool postfixSuffixes() {
    for (;;) {
      skipBlanks();
      char c = peek();
      if (c == '[' || c == '(') {
        if (!balanced()) return false;
      } else if (c == '.' && !isDigit(peek(1))) {
        ++pos_;
        skipBlanks();
        if (!identifier()) return false;
      } else if (c == '-' && peek(1) == '>') {
        pos_ += 2;
        skipBlanks();
        if (!identifier()) return false;
      } else {
        return true;
      }
    }
  }

 private:
  bool identifier() {
    if (!isIdentifierStart(peek())) return false;
    while (isIdentifierChar(peek())) ++pos_;
    return true;
  }

  // A preprocessing number: digits, letters, '.', '_' and a sign right after
  // an exponent letter (1e+5, 0x1p-3).
  bool number() {
    while (!atEnd()) {
      char c = peek();
      if ((c == '+' || c == '-') && pos_ > 0) {
        char before = text_[pos_ - 1];
        if (before != 'e' && before != 'E' && before != 'p' && before != 'P') break;
      } else if (!isIdentifierChar(c) && c != '.') {
        break;
      }
      ++pos_;
    }
    return true;
  }

  // A string or character literal, escapes included.
  bool quoted() {
    char quote = peek();
    ++pos_;
    while (!atEnd()) {
      char c = text_[pos_++];
      if (c == '\\') {
        ++pos_;
      } else if (c == quote) {
        return true;
      }
    }
    return false;
  }

  // From an opening bracket to the one that closes it.
  bool balanced() {
    std::size_t depth = 0;
    while (!atEnd()) {
      char c = peek();
      if (c == '"' || c == '\'') {
        if (!quoted()) return false;
        continue;
      }
      ++pos_;
      if (c == '(' || c == '[' || c == '{') {
        ++depth;
      } else if (c == ')' || c == ']' || c == '}') {
        if (depth == 0) return false;
        if (--depth == 0) return true;
      }
    }
    return false;
  }

  std::string_view text_;
  std::size_t pos_ = 0;
};

bool isPostfix(std::string_view text) {
  Scanner scan(text);
  scan.skipBlanks();
  if (!scan.primary() || !scan.postfixSuffixes()) return false;
  scan.skipBlanks();
  return scan.atEnd();
}

}  // namespace

Binding bindingOf(std::string_view text) {
  if (isPostfix(text)) return POSTFIX;
  if (!text.empty() && (text[0] == '-' || text[0] == '+') && isPostfix(text.substr(1))) return UNARY;
  return LOOSE;
}

// double-literal = "-"? (digits "." digits? | "." digits | digits) exponent?
// with a period or an exponent, and nothing after.
bool isDoubleLiteral(std::string_view text) {
  std::size_t i = 0;
  if (i < text.size() && text[i] == '-') ++i;
  std::size_t digits = 0;
  while (i < text.size() && isDigit(text[i])) ++i, ++digits;
  bool period = i < text.size() && text[i] == '.';
  if (period) {
    ++i;
    while (i < text.size() && isDigit(text[i])) ++i, ++digits;
  }
  if (digits == 0) return false;
  bool exponent = i < text.size() && (text[i] == 'e' || text[i] == 'E');
  if (exponent) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t exponentDigits = 0;
    while (i < text.size() && isDigit(text[i])) ++i, ++exponentDigits;
    if (exponentDigits == 0) return false;
  }
  return (period || exponent) && i == text.size();
}

bool isCopyableExpression(std::string_view text) {
  std::string closers;  // the brackets still open, as the ones that close them
  bool blank = true;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"' || c == '\'') {
      std::size_t j = i + 1;
      while (j < text.size() && text[j] != c && text[j] != '\n') j += text[j] == '\\' ? 2 : 1;
      if (j >= text.size() || text[j] != c) return false;
      i = j;
      blank = false;
      continue;
    }
    if (c == ';' || c == '{' || c == '}' || c == '#' || c == '\n' || c == '\r') return false;
    if (c == '/' && i + 1 < text.size() && (text[i + 1] == '*' || text[i + 1] == '/')) return false;
    if (c == '(') closers += ')';
    if (c == '[') closers += ']';
    if (c == ')' || c == ']') {
      if (closers.empty() || closers.back() != c) return false;
      closers.pop_back();
    }
    if (!isBlank(c)) blank = false;
  }
  return closers.empty() && !blank;
}

bool isIdentifier(std::string_view text) {
  if (text.empty() || !isIdentifierStart(text[0])) return false;
  for (char c : text)
    if (!isIdentifierChar(c)) return false;
  return true;
}

}  // namespace zel2c
