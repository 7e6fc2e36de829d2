// Every question the C chain asks about C text, answered by one scanner.
//
// The front end copies the user's C into statements and edits: it needs a
// range as one line, where a statement ends, the line and column of an
// offset, the words of a file, where an identifier or a number that Clang
// points at ends, an array's bound as written, and the directives of a
// conditional group. The block printer copies C texts (names, passive
// leaves) beside operators: it needs how tightly a text binds, whether a
// literal is a double and whether a text is one expression at all. All of
// them read identifiers, numbers, string and character literals and
// comments with the same few functions below, so C is lexed in one place.
// Nothing here knows libclang: both c2zel's front end and zel2c link it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>
#include <unordered_set>
#include <vector>

namespace cfront {

// The tokens the other questions are built on. Each takes the offset where
// the token would start and returns the offset just past it.

// Past the identifier at `at`, or `at` when none starts there.
std::size_t identifierEnd(std::string_view text, std::size_t at);

// Past the preprocessing number at `at` (a digit, or '.' and a digit, then
// digits, letters, '_', '.' and a sign right after an exponent letter:
// 1e+5, 0x1p-3, 2.0f), or `at` when none starts there.
std::size_t numberEnd(std::string_view text, std::size_t at);

// Past the string or character literal whose quote is at `at` (escapes and
// backslash-newlines included), or npos when it is not closed on its line.
std::size_t quotedEnd(std::string_view text, std::size_t at);

// Past the comment ("//" to the end of the line, or "/* */") at `at`, or
// `at` when none starts there; an unclosed "/*" runs to the end.
std::size_t commentEnd(std::string_view text, std::size_t at);

// Questions about the source of a file.

// The text of [begin, end) as one line: comments dropped, runs of white
// space and backslash-newlines collapsed to one blank, string and character
// literals kept as written; end is clamped.
std::string oneLine(std::string_view source, std::size_t begin, std::size_t end);

// The offset just past the ';' that ends a statement whose last expression
// ends at from (only blanks and comments may stand between), or npos.
std::size_t pastSemicolon(std::string_view source, std::size_t from);

// The bound of the array declarator whose name ends at nameEnd, as written
// between its '[' and the matching ']' (as one line), or "" when no '['
// follows the name (blanks and comments between are skipped).
std::string arrayBound(std::string_view source, std::size_t nameEnd);

// 1-based line and byte column of an offset.
void lineColumn(std::string_view source, std::size_t offset, unsigned& line, unsigned& column);

// Every word of the file that looks like a C identifier (comments and
// literals included: a name that is only mentioned there still counts).
std::unordered_set<std::string> identifiersOf(std::string_view source);

// Start of the line that holds offset; end of the logical line there (its
// '\n' included, backslash continuations and block comments opened on it
// followed).
std::size_t lineStart(std::string_view source, std::size_t offset);
std::size_t logicalLineEnd(std::string_view source, std::size_t offset);

// The word of the preprocessing directive whose line holds at ("if",
// "ifdef", "else", "endif", ...), "" when that line is no directive.
std::string directiveWord(std::string_view source, std::size_t at);

// The line that opens the conditional group of the directive at `at`
// (#if, #ifdef or #ifndef; for #elif and #else the group's first line),
// as one line; the directives from `from` on are read to match them. The
// directive's own line when its group opens before `from`.
std::string groupOpening(std::string_view source, std::size_t from, std::size_t at);

// Where the directive that holds offset starts as a line of its own: the
// start of its line, or its '#' when a comment ends on that line before it
// (the comment's tail belongs to the text before).
std::size_t directiveStart(std::string_view source, std::size_t offset);

// Every #undef directive, in order (the parser keeps no record of them):
// the offset of its '#' and the macro it names. A '#' counts where only
// blanks and comments stand before it since the line began, as the
// preprocessor reads it.
struct Undef {
  std::size_t at = 0;
  std::string name;
};
std::vector<Undef> undefDirectives(std::string_view source);

// Where the identifier name first occurs in [begin, end) as a word of its
// own, outside comments and literals; npos when it does not.
std::size_t wordAt(std::string_view source, std::size_t begin, std::size_t end, std::string_view name);

// Questions about one piece of C text.

// Whether text is one C identifier.
bool isIdentifier(std::string_view text);

// Whether text is one preprocessing number: "2", "0x1Fu", "1.5e-3".
bool isNumber(std::string_view text);

// Whether the number text (a C literal, as isNumber takes it) has the value
// zero: every digit of its significand is 0, whatever its base prefix,
// exponent or suffix ("0", "0x0", "0.", "0e5", "0x0p3", "00u").
bool isZeroNumber(std::string_view number);

// How tightly C text binds, as the printer compares it with what an operator
// needs of its operand: higher binds tighter.
enum Binding : int {
  LOOSE = 0,           // anything else: parenthesised wherever it is put
  ASSIGNMENT_RHS = 2,  // what may stand right of '=' or as an argument
  ADDITIVE = 12,       // a + b, a - b
  MULTIPLICATIVE = 13, // a * b, a / b
  UNARY = 15,          // -a, +a, (double)a
  POSTFIX = 16,        // a, 1.5, a[i], f(x), (a + b)
};

// POSTFIX for a whole primary or postfix expression (an identifier, a
// number, a string or character literal or a parenthesised expression, then
// any subscripts, calls and member selections); UNARY for '-' or '+' before
// one; LOOSE for anything else, the empty text included.
Binding bindingOf(std::string_view text);

// Whether text reads as one operand wherever it is put, a cast or a
// subscript around it included: a lone identifier or number, or one
// parenthesised expression; not "a[i]", "-x", "(a) + (b)" or "'c'".
bool standsAlone(std::string_view text);

// Whether text is a decimal floating constant of type double, optionally
// negated: "2.0", "-1.000000000000000e+00", ".5", "1e3"; not "2", "2.0f",
// "2.0L" or "x".
bool isDoubleLiteral(std::string_view text);

// Whether text can be copied into C as one expression without changing what
// surrounds it: not empty, brackets balanced, string and character literals
// closed on their line, and outside them no ';', '{', '}', '#', comment or
// line break. A leaf of a block is written by c2zel from the user's C; this
// keeps a damaged or hand-made GENERATED from breaking the code around it.
bool isCopyableExpression(std::string_view text);

// A function-like macro whose body picks one of its two parameters by
// comparing them, as MAX and MIN are written,
//   #define MAX(a, b) ((a) > (b) ? (a) : (b))
// with or without the parentheses around each part and the whole: the
// comparison, the parameters it compares (0 or 1, left and right) and the
// parameter of each branch.
struct ChoiceMacro {
  std::string op;
  int compared[2] = {0, 1};
  int chosen[2] = {0, 1};
};
// Reads the tokens of a definition, one blank apart ("MAX ( a , b ) ( ( a
// ) > ( b ) ? ( a ) : ( b ) )"); false for any other macro.
bool readChoiceMacro(std::string_view tokens, ChoiceMacro& out);

// Whether the tokens of a definition (as for readChoiceMacro) are those of
// a macro that only returns its one parameter: "RETURN ( v ) return ( v )",
// with or without the parentheses and a ';' after.
bool isReturnMacro(std::string_view tokens);

// The texts of the arguments of a macro's use "NAME(x, f(y, z))", split at
// the commas outside brackets and trimmed; false when text is not one use.
bool macroArguments(std::string_view use, std::vector<std::string>& out);

}  // namespace cfront
