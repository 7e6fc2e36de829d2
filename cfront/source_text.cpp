// Byte work on the source text (source_text.h).
#include "cfront/source_text.h"

namespace cfront {
namespace {

// Scans C source byte by byte, without a parser, to cut out text and find boundaries. The small
// classifiers and skipComment carry the larger scans, which work on offsets into the string and
// return either new text or another offset. Blanks and comments count alike as separators where a
// statement's text or its semicolon is sought, whereas the identifier and line scans do not look
// for comments at all.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
bool isWordStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool isWordChar(char c) { return isWordStart(c) || (c >= '0' && c <= '9'); }

// At source[i] == '/' starting a comment: the offset past it, else i.
std::size_t skipComment(const std::string& s, std::size_t i, std::size_t end) {
  if (i + 1 >= end || s[i] != '/') return i;
  if (s[i + 1] == '/') {
    // The newline is left unread, so the caller sees it as an ordinary blank.
    std::size_t j = i + 2;
    while (j < end && s[j] != '\n') ++j;
    return j;
  }
  if (s[i + 1] == '*') {
    std::size_t j = i + 2;
    while (j + 1 < end && !(s[j] == '*' && s[j + 1] == '/')) ++j;
    // An unterminated comment runs to end, which keeps the result within the range.
    return j + 1 < end ? j + 2 : end;
  }
  return i;
}

}  // namespace

std::string oneLine(const std::string& s, std::size_t begin, std::size_t end) {
  if (end > s.size()) end = s.size();
  std::string out;
  out.reserve(end > begin ? end - begin : 0);
  bool pendingBlank = false;
  std::size_t i = begin;
  while (i < end) {
    char c = s[i];
    // A continued line is joined with no blank, as C does, so a word split by the backslash stays
    // one word.
    if (c == '\\' && i + 1 < end && s[i + 1] == '\n') {
      i += 2;
      continue;
    }
    if (isBlank(c)) {
      pendingBlank = true;
      ++i;
      continue;
    }
    std::size_t past = skipComment(s, i, end);
    if (past != i) {
      pendingBlank = true;
      i = past;
      continue;
    }
    if (pendingBlank && !out.empty()) out += ' ';
    pendingBlank = false;
    // Literals are copied whole, so a "//" or a double blank inside a string survives.
    if (c == '"' || c == '\'') {
      std::size_t j = i + 1;
      while (j < end && s[j] != c) j += s[j] == '\\' ? 2 : 1;
      if (j < end) ++j;
      // A backslash as the last byte of the range makes j step two and pass end.
      if (j > end) j = end;
      out.append(s, i, j - i);
      i = j;
      continue;
    }
    out += c;
    ++i;
  }
  return out;
}

std::size_t pastSemicolon(const std::string& s, std::size_t from) {
  std::size_t i = from;
  while (i < s.size()) {
    if (isBlank(s[i])) {
      ++i;
      continue;
    }
    std::size_t past = skipComment(s, i, s.size());
    if (past != i) {
      i = past;
      continue;
    }
    // Any other byte means that the statement goes on, so the answer is npos.
    return s[i] == ';' ? i + 1 : std::string::npos;
  }
  return std::string::npos;
}

std::unordered_set<std::string> identifiersOf(const std::string& s) {
  std::unordered_set<std::string> words;
  std::size_t i = 0;
  while (i < s.size()) {
    // The look at the previous byte keeps the tail of a number from counting as a word, such as
    // the x1F of 0x1F.
    if (isWordStart(s[i]) && (i == 0 || !isWordChar(s[i - 1]))) {
      std::size_t j = i + 1;
      while (j < s.size() && isWordChar(s[j])) ++j;
      words.emplace(s, i, j - i);
      i = j;
    } else {
      ++i;
    }
  }
  return words;
}

bool isIdentifier(const std::string& text) {
  if (text.empty() || !isWordStart(text[0])) return false;
  for (char c : text)
    if (!isWordChar(c)) return false;
  return true;
}

std::size_t lineStart(const std::string& s, std::size_t offset) {
  if (offset > s.size()) offset = s.size();
  while (offset > 0 && s[offset - 1] != '\n') --offset;
  return offset;
}

std::size_t logicalLineEnd(const std::string& s, std::size_t offset) {
  std::size_t i = offset;
  while (i < s.size()) {
    if (s[i] == '\n') {
      // A newline right after a backslash does not end the logical line, so a #define of several
      // lines is taken whole.
      if (i > 0 && s[i - 1] == '\\') {
        ++i;
        continue;
      }
      return i + 1;
    }
    ++i;
  }
  return s.size();
}

}  // namespace cfront
