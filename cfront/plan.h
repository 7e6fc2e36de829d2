// What the C front end makes of a source file.
//
// For every function to differentiate, the plan holds the header of its
// derivative version F_d and the edits that turn F's body into F_d's body:
// source ranges replaced by literal C text and by the blocks the generator
// makes for ZEL statements. c2zel writes those statements (Plan::statements)
// in order and the plan itself to a plan file (cfront/plan_file.h); zel2c
// reads the plan back from that file and fills each Block piece with the
// block of the same index in the generator's output. Every other byte of
// the body is the user's own text, so the output reads like the input.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "cfront/precision.h"

namespace cfront {

// How C code reaches one active value that the ZEL statements name. The ZEL
// name of a scalar is its C name ("x", "ad_t0"); of an array element the
// array's name and the index as written, blanks collapsed ("a[i + 1]").
struct ActiveRef {
  std::string value;  // the C lvalue: "x", "a[i + 1]", "ad_t0"
  std::string deriv;  // a C expression of type double * (or const double *)
                      // pointing at its ad_GRAD_MAX components:
                      // "d_x", "(d_a + (i + 1) * ad_GRAD_MAX)"
  // The value's type, which its derivative object's components have too
  // (float *, long double *).
  Precision precision = Precision::Double;
};

// One piece of the text that replaces a source range. The body of F_b's
// taped version (reverse mode) has one more: where the records its blocks
// and calls pushed on the tape are popped and their statements visited in
// reverse (at the end of the body).
struct Piece {
  enum class Kind { Text, Block, Reverse };
  Kind kind = Kind::Text;
  std::string text;            // Kind::Text: literal C; Kind::Reverse: the
                               // cases of the calls' ways back
  std::size_t statement = 0;   // Kind::Block: index into Plan::statements
  // Kind::Block: the type its temporaries have, the widest of its C
  // statement, in which C computes it.
  Precision precision = Precision::Double;
};

// [begin, end) of the source's bytes is replaced by the pieces, in order.
struct Edit {
  std::size_t begin = 0;
  std::size_t end = 0;
  std::vector<Piece> pieces;
};

struct Function {
  std::string name;         // F
  bool returnsDouble = false;
  // Reverse mode: the header is F_b's, the blocks push their records on
  // the tape and the Reverse piece takes them back in reverse order.
  bool reverse = false;
  // F_d's header, everything before the body's '{':
  // "double f_d(double x, const double *d_x, int n, double *d_return)"
  std::string header;
  // The body in the source: begin at its '{', end just past its '}'.
  std::size_t bodyBegin = 0;
  std::size_t bodyEnd = 0;
  // Edits inside the body, sorted by begin, not overlapping. Text inserted
  // at the top of the body (writable copies of seeds, ...) is an edit with
  // begin == end == bodyBegin + 1.
  std::vector<Edit> edits;
  // Every name that a VAL_T of this function's statements carries.
  std::map<std::string, ActiveRef> names;

  // Whether F_d is static (as F is): it serves only the derivative
  // functions of OUTPUT.c that call it, so nothing outside OUTPUT.c (a
  // header, a check) can declare or call it.
  bool isStatic() const { return header.compare(0, 7, "static ") == 0; }
};

struct Plan {
  std::string sourcePath;
  std::string source;  // the main file's bytes, as the offsets count them
  // Text of the output before the functions, after the definition of
  // ad_GRAD_MAX and #include "ad_adj.h": the directives and declarations of
  // SOURCE that the bodies need, the prototypes of the F_d.
  std::string preamble;
  // Before ad_adj.h: the #define lines of the feature-test macros
  // (_GNU_SOURCE, ...) of the -D arguments and of SOURCE before its first
  // #include, which configure the system's headers ad_adj.h includes.
  std::string configuration;
  std::vector<Function> functions;  // in source order
  // One ZEL tree per statement (one line of text each, no newline), in the
  // order in which the functions' Block pieces name them: statement k is
  // paired with block k of the generator's output.
  std::vector<std::string> statements;
  // Where in the source the C statement each ZEL statement comes from
  // begins, by statement: its messages are said there (a block may stand
  // elsewhere, at the end of the declarations it waits for).
  std::vector<std::size_t> statementOffsets;
  // Every file the parser read besides SOURCE (its headers, those they
  // include), in the order first read: what c2zel --depfile lists. The plan
  // file does not hold them.
  std::vector<std::string> headers;
};

}  // namespace cfront
