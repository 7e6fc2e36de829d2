// The C-text questions of c_text.h. The four token functions at the top are
// the only code that knows how an identifier, a number, a literal or a
// comment is spelt; every question below walks the text with them, so a
// quote inside a comment or a "//" inside a string is read the same way by
// all of them.
#include "cfront/c_text.h"

#include <vector>

namespace cfront {

namespace {

// A null character too: the parser reads it as white space.
bool isBlank(char c) {
  // The newline counts as a blank here. Code that must stay on one line has to test for '\n'
  // itself, as pastBlanks does.
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v' || c == '\0';
}
bool isIdentifierStart(char c) { return c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isIdentifierChar(char c) { return isIdentifierStart(c) || isDigit(c); }
bool isExponentLetter(char c) { return c == 'e' || c == 'E' || c == 'p' || c == 'P'; }

std::size_t blanksEnd(std::string_view text, std::size_t at) {
  while (at < text.size() && isBlank(text[at])) ++at;
  return at;
}

// Past the bracket that closes the one at `at` (literals inside skipped), or
// npos when it does not close or closes with the wrong kind.
std::size_t balancedEnd(std::string_view text, std::size_t at) {
  // Expects an opening bracket at `at`. In "f(a[1])" from 1 the stack grows to ")]", shrinks at
  // each match, and is empty after the last bracket, giving 7. "(a]" gives npos, because ']' is
  // not the closer on top.
  std::string closers;  // the brackets still open, as the ones that close them
  for (std::size_t i = at; i < text.size();) {
    const char c = text[i];
    if (c == '"' || c == '\'') {
      i = quotedEnd(text, i);
      if (i == std::string_view::npos) return i;
      continue;
    }
    ++i;
    if (c == '(') closers += ')';
    if (c == '[') closers += ']';
    if (c == '{') closers += '}';
    if (c == ')' || c == ']' || c == '}') {
      if (closers.empty() || closers.back() != c) return std::string_view::npos;
      closers.pop_back();
      if (closers.empty()) return i;
    }
  }
  return std::string_view::npos;
}

// primary = identifier | pp-number | string | character | "(" balanced ")"
std::size_t primaryEnd(std::string_view text, std::size_t at) {
  if (at >= text.size()) return std::string_view::npos;
  const char c = text[at];
  if (isIdentifierStart(c)) return identifierEnd(text, at);
  // numberEnd returns its start when no number begins there, so a different result means that one
  // was read.
  const std::size_t number = numberEnd(text, at);
  if (number != at) return number;
  if (c == '"' || c == '\'') return quotedEnd(text, at);
  if (c == '(') return balancedEnd(text, at);
  return std::string_view::npos;
}

// postfix = primary ("[" balanced "]" | "(" balanced ")" | ("." | "->") identifier)*
std::size_t postfixEnd(std::string_view text, std::size_t at) {
  // Takes the primary, then one suffix per round. "p->x[2]" ends at 1 after p, at 4 after "->x"
  // and at 7 after "[2]". When no suffix follows, i is returned as it stood before the blanks.
  std::size_t i = primaryEnd(text, at);
  while (i != std::string_view::npos) {
    const std::size_t next = blanksEnd(text, i);
    const char c = next < text.size() ? text[next] : '\0';
    std::size_t member = std::string_view::npos;
    if (c == '[' || c == '(') {
      // An unbalanced bracket sets i to npos, which ends the loop and is returned as the failure.
      i = balancedEnd(text, next);
      continue;
    }
    // A period before a digit begins a number such as ".5", so it is not taken as a member access.
    if (c == '.' && !(next + 1 < text.size() && isDigit(text[next + 1]))) member = next + 1;
    if (c == '-' && next + 1 < text.size() && text[next + 1] == '>') member = next + 2;
    if (member == std::string_view::npos) return i;
    member = blanksEnd(text, member);
    i = identifierEnd(text, member);
    // A "." or "->" with no identifier after it makes the whole text fail, rather than end before
    // the operator.
    if (i == member) return std::string_view::npos;
  }
  return i;
}

bool isPostfix(std::string_view text) {
  // The whole text must be one postfix expression; only blanks may stand around it. "a[i] + 1"
  // fails, because the expression ends at 4 and "+ 1" remains.
  const std::size_t end = postfixEnd(text, blanksEnd(text, 0));
  return end != std::string_view::npos && blanksEnd(text, end) == text.size();
}

}  // namespace

// Returns `at` itself when no identifier starts there; numberEnd and commentEnd answer the same
// way, while quotedEnd uses npos for failure. The character before `at` is not looked at, so a
// caller that needs a whole word must check it.
std::size_t identifierEnd(std::string_view text, std::size_t at) {
  if (at >= text.size() || !isIdentifierStart(text[at])) return at;
  while (at < text.size() && isIdentifierChar(text[at])) ++at;
  return at;
}

// Reads a preprocessing number, which is wider than a valid constant: "1.2.3" is one token.
std::size_t numberEnd(std::string_view text, std::size_t at) {
  if (at >= text.size()) return at;
  const bool starts = isDigit(text[at]) || (text[at] == '.' && at + 1 < text.size() && isDigit(text[at + 1]));
  if (!starts) return at;
  std::size_t i = at + 1;
  while (i < text.size()) {
    const char c = text[i];
    // A sign belongs to the number only right after an exponent letter: "1e-5" is read whole,
    // "1-5" ends after the 1. i starts at at + 1, so text[i - 1] exists.
    const bool sign = (c == '+' || c == '-') && isExponentLetter(text[i - 1]);
    if (!sign && !isIdentifierChar(c) && c != '.') break;
    ++i;
  }
  return i;
}

// Expects a quote at `at`. A backslash takes the next character with it, so an escaped quote does
// not close the literal and an escaped newline does not break it. A bare newline or the end of the
// text gives npos.
std::size_t quotedEnd(std::string_view text, std::size_t at) {
  const char quote = text[at];
  for (std::size_t i = at + 1; i < text.size(); i += text[i] == '\\' ? 2 : 1) {
    if (text[i] == quote) return i + 1;
    if (text[i] == '\n') break;
  }
  return std::string_view::npos;
}

std::size_t commentEnd(std::string_view text, std::size_t at) {
  if (at + 1 >= text.size() || text[at] != '/') return at;
  // A line comment ends before its newline, not after it, so callers that count lines or look for
  // the end of a directive still see the newline.
  if (text[at + 1] == '/') {
    const std::size_t newline = text.find('\n', at + 2);
    return newline == std::string_view::npos ? text.size() : newline;
  }
  if (text[at + 1] == '*') {
    const std::size_t close = text.find("*/", at + 2);
    // A block comment that does not close runs to the end of the text.
    return close == std::string_view::npos ? text.size() : close + 2;
  }
  return at;
}

std::string oneLine(std::string_view source, std::size_t begin, std::size_t end) {
  // Cutting the text at end keeps a literal or comment from being read beyond it, while positions
  // stay those of source.
  const std::string_view s = source.substr(0, end);
  std::string out;
  out.reserve(s.size() > begin ? s.size() - begin : 0);
  bool pendingBlank = false;
  std::size_t i = begin;
  while (i < s.size()) {
    const char c = s[i];
    // A spliced line is joined without a blank, since a backslash and newline may stand in the
    // middle of a token.
    if (c == '\\' && i + 1 < s.size() && s[i + 1] == '\n') {
      i += 2;
      continue;
    }
    const std::size_t past = isBlank(c) ? i + 1 : commentEnd(s, i);
    if (past != i) {
      pendingBlank = true;
      i = past;
      continue;
    }
    if (pendingBlank && !out.empty()) out += ' ';
    pendingBlank = false;
    // Outside literals one character is copied at a time. A literal is copied whole, so blanks and
    // comment signs inside it stay as they are.
    std::size_t token = i + 1;
    if (c == '"' || c == '\'') {
      token = quotedEnd(s, i);
      if (token == std::string_view::npos) token = s.size();  // not C: copied as it is
    }
    out.append(s, i, token - i);
    i = token;
  }
  return out;
}

// Only blanks and comments may stand before the semicolon; any other character gives npos.
std::size_t pastSemicolon(std::string_view s, std::size_t from) {
  std::size_t i = from;
  while (i < s.size()) {
    const std::size_t past = isBlank(s[i]) ? i + 1 : commentEnd(s, i);
    if (past == i) return s[i] == ';' ? i + 1 : std::string_view::npos;
    i = past;
  }
  return std::string_view::npos;
}

// Gives the text of the first bracket pair after the name, on one line: "a[n + 1][3]" with nameEnd
// 1 gives "n + 1". No bracket, an empty pair and a pair that does not close all give "".
std::string arrayBound(std::string_view s, std::size_t nameEnd) {
  std::size_t i = nameEnd;
  while (i < s.size()) {
    const std::size_t past = isBlank(s[i]) ? i + 1 : commentEnd(s, i);
    if (past == i) break;
    i = past;
  }
  if (i >= s.size() || s[i] != '[') return "";
  const std::size_t open = i + 1;
  // The depth lets an index stand inside the bound: "a[b[0]]" gives "b[0]".
  int depth = 1;
  for (i = open; i < s.size(); ++i) {
    std::size_t past = s[i] == '"' || s[i] == '\'' ? quotedEnd(s, i) : commentEnd(s, i);
    if (past == std::string_view::npos) return "";
    if (past != i) {
      // The loop's ++i adds the one taken off here.
      i = past - 1;
      continue;
    }
    if (s[i] == '[') ++depth;
    if (s[i] == ']' && --depth == 0) return oneLine(s, open, i);
  }
  return "";
}

void lineColumn(std::string_view s, std::size_t offset, unsigned& line, unsigned& column) {
  line = 1;
  column = 1;
  if (offset > s.size()) offset = s.size();
  for (std::size_t i = 0; i < offset; ++i) {
    if (s[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
}

// The text is scanned as it stands, so words within comments and literals are collected too.
std::unordered_set<std::string> identifiersOf(std::string_view s) {
  std::unordered_set<std::string> words;
  std::size_t i = 0;
  while (i < s.size()) {
    // A word may not start after another identifier character. This keeps the "x1f" of "0x1f" and
    // the "L" of "10L" out of the result.
    const std::size_t end = i == 0 || !isIdentifierChar(s[i - 1]) ? identifierEnd(s, i) : i;
    if (end > i) words.emplace(s.substr(i, end - i));
    i = end > i ? end : i + 1;
  }
  return words;
}

// An offset that stands on a newline belongs to the line which that newline ends.
std::size_t lineStart(std::string_view s, std::size_t offset) {
  if (offset > s.size()) offset = s.size();
  while (offset > 0 && s[offset - 1] != '\n') --offset;
  return offset;
}

// A block comment that opens on the line belongs to it up to its close, as
// the preprocessor replaces each comment by one blank before it reads the
// directive; a quoted "/*" opens none.
std::size_t logicalLineEnd(std::string_view s, std::size_t offset) {
  std::size_t i = offset;
  while (i < s.size()) {
    // The result is past the newline, so it is the start of the next line. A newline after a
    // backslash continues the line.
    if (s[i] == '\n' && !(i > 0 && s[i - 1] == '\\')) return i + 1;
    const std::size_t past = s[i] == '"' || s[i] == '\'' ? quotedEnd(s, i) : commentEnd(s, i);
    // An unclosed quote, such as the apostrophe in `#error don't`, gives npos and is passed as a
    // single character.
    i = past != std::string_view::npos && past > i ? past : i + 1;
  }
  return s.size();
}

// Blanks are allowed before and after the '#': "  # ifdef X" gives "ifdef". A line that is no
// directive gives "", and so does a '#' without a word.
std::string directiveWord(std::string_view s, std::size_t at) {
  std::size_t i = lineStart(s, at);
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  if (i >= s.size() || s[i] != '#') return "";
  ++i;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  return std::string(s.substr(i, identifierEnd(s, i) - i));
}

// For an #else or #elif, gives the line that opened its group; for another line, the line itself.
// With "#if A", "#if B", "#endif", "#else", the #endif removes the inner group, so the #else gives
// "#if A".
std::string groupOpening(std::string_view s, std::size_t from, std::size_t at) {
  const std::size_t own = lineStart(s, at);
  std::vector<std::size_t> open;  // the lines of the groups open so far
  // Stepping by logical lines keeps a continued line, or the inside of a block comment opened on a
  // directive, from being read as a directive of its own.
  for (std::size_t line = lineStart(s, from); line < own; line = logicalLineEnd(s, line)) {
    const std::string word = directiveWord(s, line);
    if (word == "if" || word == "ifdef" || word == "ifndef") open.push_back(line);
    if (word == "endif" && !open.empty()) open.pop_back();
  }
  const std::string word = directiveWord(s, own);
  const bool continues = word == "elif" || word == "else";
  // If the scan from `from` met no open group, the directive's own line is used.
  const std::size_t first = continues && !open.empty() ? open.back() : own;
  return oneLine(s, first, logicalLineEnd(s, first));
}

std::size_t directiveStart(std::string_view s, std::size_t offset) {
  const std::size_t line = lineStart(s, offset);
  std::size_t hash = offset < s.size() ? offset : s.size();
  while (hash > line && s[hash] != '#') --hash;
  for (std::size_t i = line; i < hash; ++i)
    if (s[i] != ' ' && s[i] != '\t') return s[hash] == '#' ? hash : line;
  return line;
}

namespace {

// Stops at a newline, unlike blanksEnd, so that undefName cannot take a name from the next line.
std::size_t pastBlanks(std::string_view s, std::size_t at) {
  while (at < s.size() && s[at] != '\n' && isBlank(s[at])) ++at;
  return at;
}

// The macro an #undef whose '#' is at hash names; "" for another directive.
std::string undefName(std::string_view s, std::size_t hash) {
  const std::size_t word = pastBlanks(s, hash + 1);
  // The second test makes "undef" a whole word, so "undefined" does not pass.
  if (s.compare(word, 5, "undef") != 0 || identifierEnd(s, word) != word + 5) return "";
  const std::size_t name = pastBlanks(s, word + 5);
  return std::string(s.substr(name, identifierEnd(s, name) - name));
}

}  // namespace

std::vector<Undef> undefDirectives(std::string_view s) {
  std::vector<Undef> found;
  bool lineBegins = true;  // only blanks and comments since the line began
  std::size_t i = 0;
  while (i < s.size()) {
    const char c = s[i];
    std::size_t past = commentEnd(s, i);
    if (c == '\n') {
      lineBegins = true;
      ++i;
    } else if (isBlank(c)) {
      ++i;
    } else if (past > i) {
      i = past;
    } else if (c == '#' && lineBegins) {
      std::string name = undefName(s, i);
      if (!name.empty()) found.push_back(Undef{i, std::move(name)});
      // This jumps past the newline as well, so lineBegins may stay true for the next line.
      i = logicalLineEnd(s, i);
    } else {
      lineBegins = false;
      // Literals and identifiers are passed whole, so a '#' inside a string is never looked at.
      past = c == '"' || c == '\'' ? quotedEnd(s, i) : identifierEnd(s, i);
      i = past != std::string_view::npos && past > i ? past : i + 1;
    }
  }
  return found;
}

std::size_t wordAt(std::string_view s, std::size_t begin, std::size_t end, std::string_view name) {
  for (std::size_t i = begin; i < end && i < s.size();) {
    std::size_t past = commentEnd(s, i);
    if (past == i && (s[i] == '"' || s[i] == '\'')) past = quotedEnd(s, i);
    if (past == i && (i == 0 || !isIdentifierChar(s[i - 1]))) {
      past = identifierEnd(s, i);
      if (past > i && s.substr(i, past - i) == name) return i;
    }
    i = past != std::string_view::npos && past > i ? past : i + 1;
  }
  return std::string_view::npos;
}

bool isIdentifier(std::string_view text) { return !text.empty() && identifierEnd(text, 0) == text.size(); }

// A sign is not part of a number here, so "-1" is none.
bool isNumber(std::string_view text) { return !text.empty() && numberEnd(text, 0) == text.size(); }

// Expects the text of a number. Any nonzero digit of the significand gives false; the exponent
// does not matter. "0e5" and "0x0p4" are zero, but "0x0e1" is not, since e is a digit in hex.
bool isZeroNumber(std::string_view number) {
  std::size_t i = 0;
  const bool hex = number.size() > 1 && number[0] == '0' && (number[1] == 'x' || number[1] == 'X');
  const bool binary = number.size() > 1 && number[0] == '0' && (number[1] == 'b' || number[1] == 'B');
  if (hex || binary) i = 2;
  // The significand ends at the exponent letter (p for hex, e otherwise) or
  // at a suffix; in hex, a to f are digits.
  for (; i < number.size(); ++i) {
    const char c = number[i];
    if (c == '0' || c == '.' || c == '\'') continue;
    const bool hexDigit = (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    if (isDigit(c) || (hex && hexDigit)) return false;
    break;
  }
  return true;
}

// Tells how tightly the text holds together: "a[i]" is POSTFIX, "-a[i]" is UNARY, "a + b" is
// LOOSE. Only one sign is taken off, so "--x" is LOOSE.
Binding bindingOf(std::string_view text) {
  if (isPostfix(text)) return POSTFIX;
  if (!text.empty() && (text[0] == '-' || text[0] == '+') && isPostfix(text.substr(1))) return UNARY;
  return LOOSE;
}

bool standsAlone(std::string_view text) {
  if (isIdentifier(text) || isNumber(text)) return true;
  // The first bracket must close at the very end. "(a) + (b)" also starts and ends with brackets,
  // but its first one closes at 3.
  return !text.empty() && text[0] == '(' && balancedEnd(text, 0) == text.size();
}

// double-literal = "-"? (digits "." digits? | "." digits | digits) exponent?
// with a period or an exponent, and nothing after.
bool isDoubleLiteral(std::string_view text) {
  std::size_t i = 0;
  if (i < text.size() && text[i] == '-') ++i;
  // Digits on both sides of the period are counted together, so "1." and ".5" pass and "." does
  // not.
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
    // An exponent letter needs at least one digit after it: "1e" and "1e+" fail.
    if (exponentDigits == 0) return false;
  }
  // "12" fails for want of a period or exponent, and "1.0f" because the suffix is left over.
  return (period || exponent) && i == text.size();
}

bool isCopyableExpression(std::string_view text) {
  // Closers are matched in order, so "a)(b" fails at its first bracket although the counts agree.
  // A comma outside brackets is let through.
  std::string closers;  // the brackets still open, as the ones that close them
  bool blank = true;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"' || c == '\'') {
      const std::size_t end = quotedEnd(text, i);
      if (end == std::string_view::npos) return false;
      i = end - 1;
      blank = false;
      continue;
    }
    // These characters could end the expression, open a block or start a directive in the place
    // the text is copied to.
    if (c == ';' || c == '{' || c == '}' || c == '#' || c == '\n' || c == '\r') return false;
    if (commentEnd(text, i) != i) return false;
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

namespace {

// The tokens of a definition, and a cursor through them.
struct TokenCursor {
  std::vector<std::string> tokens;
  std::size_t at = 0;
  // Moves on only when the token matches, so a caller can try one token after another.
  bool take(const char* t) {
    if (at < tokens.size() && tokens[at] == t) return ++at, true;
    return false;
  }
};

// p | ( p ): the parameter's number, or -1
int parameter(TokenCursor& c, const std::string (&params)[2]) {
  bool paren = c.take("(");
  if (c.at >= c.tokens.size()) return -1;
  // An unknown token gives -1 but is still passed. readChoiceMacro goes on reading and turns the
  // -1 down at its end.
  int which = c.tokens[c.at] == params[0] ? 0 : c.tokens[c.at] == params[1] ? 1 : -1;
  ++c.at;
  if (paren && !c.take(")")) return -1;
  return which;
}

// Whether tokens [from, to) are one bracketed group "( ... )".
bool wholeGroup(const std::vector<std::string>& t, std::size_t from, std::size_t to) {
  if (to - from < 2 || t[from] != "(" || t[to - 1] != ")") return false;
  int depth = 0;
  for (std::size_t i = from; i < to; ++i) {
    // The depth may reach 0 only at the last token. "( a ) > ( b )" has brackets at both ends but
    // drops to 0 after the first ")", so it is no single group.
    depth += t[i] == "(" ? 1 : t[i] == ")" ? -1 : 0;
    if (depth == 0 && i + 1 < to) return false;
  }
  return true;
}

}  // namespace

namespace {

// Splits at single blanks, the form in which macroTokens writes its text.
std::vector<std::string> tokensOf(std::string_view tokens) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < tokens.size();) {
    std::size_t end = tokens.find(' ', i);
    if (end == std::string_view::npos) end = tokens.size();
    out.emplace_back(tokens.substr(i, end - i));
    i = end + 1;
  }
  return out;
}

}  // namespace

// NAME ( v ) return ( v ) ;?  |  NAME ( v ) return v ;?
bool isReturnMacro(std::string_view tokens) {
  std::vector<std::string> t = tokensOf(tokens);
  // The semicolon is optional, so it is removed before the lengths are compared. "RET ( v ) return
  // ( v ) ;" then has 8 tokens, and the form without brackets has 6.
  if (!t.empty() && t.back() == ";") t.pop_back();
  if (t.size() < 6 || t[1] != "(" || t[3] != ")" || t[4] != "return" || !isIdentifier(t[2])) return false;
  const std::string& v = t[2];
  return (t.size() == 6 && t[5] == v) || (t.size() == 8 && t[5] == "(" && t[6] == v && t[7] == ")");
}

// NAME ( a , b ) body   with body: ( body ) | cond ? p : p,  cond: ( cond ) | p op p
bool readChoiceMacro(std::string_view tokens, ChoiceMacro& out) {
  // out is filled along the way and means something only when the result is true. For "MAX ( a , b
  // ) ( ( a ) > ( b ) ? ( a ) : ( b ) )" compared is {0, 1}, op is ">" and chosen is {0, 1}.
  TokenCursor c;
  c.tokens = tokensOf(tokens);
  if (c.tokens.size() < 6 || c.tokens[1] != "(" || c.tokens[3] != "," || c.tokens[5] != ")") return false;
  const std::string params[2] = {c.tokens[2], c.tokens[4]};
  if (!isIdentifier(params[0]) || !isIdentifier(params[1]) || params[0] == params[1]) return false;
  std::size_t end = c.tokens.size();
  // The body starts after the six tokens of NAME ( a , b ).
  c.at = 6;
  while (wholeGroup(c.tokens, c.at, end)) ++c.at, --end;
  // The closing brackets stripped above are cut off, so the cursor cannot run into them and the
  // end of the tokens is the end of the body.
  c.tokens.resize(end);
  std::size_t question = c.at;
  while (question < end && c.tokens[question] != "?") ++question;
  // Separates "( a > b ) ?", where the bracket encloses the condition, from "( a ) > ( b ) ?",
  // where it belongs to the first operand and is left to parameter().
  bool condParens = question > c.at + 1 && wholeGroup(c.tokens, c.at, question);
  if (condParens) c.take("(");
  out.compared[0] = parameter(c, params);
  if (c.at >= end) return false;
  out.op = c.tokens[c.at++];
  out.compared[1] = parameter(c, params);
  if (condParens && !c.take(")")) return false;
  if (!c.take("?")) return false;
  out.chosen[0] = parameter(c, params);
  if (!c.take(":")) return false;
  out.chosen[1] = parameter(c, params);
  bool comparison = out.op == "<" || out.op == ">" || out.op == "<=" || out.op == ">=";
  // Each pair must name both parameters once: "a > b ? a : a" is refused, and so is an operand
  // that gave -1. c.at == end rules out leftover tokens.
  return comparison && c.at == end && out.compared[0] >= 0 && out.compared[1] >= 0 &&
         out.compared[0] != out.compared[1] && out.chosen[0] >= 0 && out.chosen[1] >= 0 &&
         out.chosen[0] != out.chosen[1];
}

// Splits a use such as "F(g(a, b), c)" into "g(a, b)" and "c". out is cleared once the outer form
// fits, so after a later failure it may hold part of the list.
bool macroArguments(std::string_view use, std::vector<std::string>& out) {
  std::size_t open = identifierEnd(use, 0);
  while (open < use.size() && (use[open] == ' ' || use[open] == '\t')) ++open;
  if (open == 0 || open >= use.size() || use[open] != '(' || use.back() != ')') return false;
  out.clear();
  int depth = 0;
  std::size_t start = open + 1;
  // add reads start by reference, so start may move to the next argument only after the call.
  auto add = [&](std::size_t end) {
    std::string_view a = use.substr(start, end - start);
    while (!a.empty() && (a.front() == ' ' || a.front() == '\t' || a.front() == '\n')) a.remove_prefix(1);
    while (!a.empty() && (a.back() == ' ' || a.back() == '\t' || a.back() == '\n')) a.remove_suffix(1);
    out.emplace_back(a);
  };
  for (std::size_t i = open; i < use.size(); ++i) {
    char ch = use[i];
    if (ch == '"' || ch == '\'') {
      std::size_t e = quotedEnd(use, i);
      if (e == std::string_view::npos || e <= i) return false;
      i = e - 1;
    } else if (ch == '(' || ch == '[' || ch == '{') {
      ++depth;
    } else if (ch == ')' || ch == ']' || ch == '}') {
      // The bracket that closes the list must be the last character: "F(a)+(b)" fails after the
      // first ")".
      if (--depth == 0 && i + 1 != use.size()) return false;
    } else if (ch == ',' && depth == 1) {
      add(i);
      start = i + 1;
    }
  }
  // The last argument has no comma after it and ends before the closing bracket. "F()" therefore
  // gives one empty argument, not none.
  add(use.size() - 1);
  return depth == 0;
}

}  // namespace cfront
