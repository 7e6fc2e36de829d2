// Plain byte work on the source text: the C text of a range as one line
// (comments dropped, runs of white space collapsed to one blank, string and
// character literals kept as written), the end of a statement and the
// identifiers a file contains. All of it is linear in the bytes it looks at.
#pragma once

#include <cstddef>
#include <string>
#include <unordered_set>

namespace cfront {

// The text of [begin, end) as one line without comments; end is clamped.
std::string oneLine(const std::string& source, std::size_t begin, std::size_t end);

// The offset just past the ';' that ends a statement whose last expression
// ends at from (only blanks and comments may stand between), or npos.
std::size_t pastSemicolon(const std::string& source, std::size_t from);

// Every word of the file that looks like a C identifier (comments and
// literals included: a name that is only mentioned there still counts).
std::unordered_set<std::string> identifiersOf(const std::string& source);

// Whether text is one C identifier.
bool isIdentifier(const std::string& text);

// Start of the line that holds offset; end of the logical line there (its
// '\n' included, backslash continuations followed).
std::size_t lineStart(const std::string& source, std::size_t offset);
std::size_t logicalLineEnd(const std::string& source, std::size_t offset);

}  // namespace cfront
