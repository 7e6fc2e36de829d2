// The branches of #if, #ifdef, #elif and #else inside a body that the
// preprocessor skipped: their code was not parsed, so not differentiated,
// and F_d must not compile where they are taken. Each such branch gets an
// #error line right after the directive that opens it, naming the group's
// condition; where the chain ran, the branch is skipped as before.
#include <string>

#include "cfront/chain_failure.h"
#include "cfront/c_text.h"
#include "cfront/walk/rules.h"

namespace cfront {
namespace {

// text as a C string literal.
std::string quoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

// After the directive line at `at`, which opens a skipped branch; inside
// a statement that an edit replaces there is no line of its own for it.
void markBranch(FunctionWalk& w, std::size_t at) {
  Edit e;
  e.begin = e.end = logicalLineEnd(w.source, at);
  for (std::size_t i = 0; i < w.edits.size(); ++i)
    if (w.edits[i].begin < e.begin && e.begin < w.edits[i].end)
      refuse(at, "a conditional directive inside a statement the chain rewrites is not supported: put #if, #else "
                 "and #endif around whole statements");
  const std::string word = directiveWord(w.source, at);
  const std::string group = "'" + groupOpening(w.source, w.fn.bodyBegin, at) + "'";
  const std::string own = oneLine(w.source, at, logicalLineEnd(w.source, at));
  const std::string branch = word == "elif" || word == "else" ? "the '" + own + "' branch of " + group
                                                              : "the branch of " + group;
  appendText(e.pieces, "#error " + quoted(branch + " was not taken when " + w.sig.derivativeName +
                                          " was made, so it is not differentiated: run adjoint-c with the "
                                          "macros that take it") +
                           "\n");
  w.edits.add(std::move(e));
}

}  // namespace

// #if C / #elif C / #else, skipped  -->  the directive, then #error "..."
// (and so for each #elif and #else of the same group the range holds)
void markSkippedBranches(FunctionWalk& w) {
  for (const Range& r : w.file.skipped) {
    if (r.begin < w.fn.bodyBegin || r.begin >= w.fn.bodyEnd) continue;
    markBranch(w, r.begin);
    int depth = 0;
    for (std::size_t line = logicalLineEnd(w.source, r.begin); line < r.end; line = logicalLineEnd(w.source, line)) {
      const std::string word = directiveWord(w.source, line);
      if (word == "if" || word == "ifdef" || word == "ifndef") ++depth;
      if (word == "endif") --depth;
      if (depth == 0 && (word == "elif" || word == "else") && logicalLineEnd(w.source, line) <= r.end)
        markBranch(w, line);
    }
  }
}

}  // namespace cfront
