// The text that replaces one statement while its rules run: C text and
// the blocks of its ZEL statements, in order, and the declarations of the
// temporaries it hoists, which go first, inside braces of their own (as do
// several blocks, so that the replacement stays one statement).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "cfront/plan.h"

namespace cfront {

struct Replacement {
  std::string decls;
  std::vector<Piece> pieces;
  // In braces even without declarations: the pieces stand for one
  // statement (a return of F's taped version is a block, the tape's
  // statement and the return; a pointer's move stands before the blocks).
  bool braced = false;

  // C text, a blank apart from what stands before it.
  void text(const std::string& t);
  // The block of ZEL statement number statement, a blank apart, computing
  // in the type precision names.
  void block(std::size_t statement, Precision precision);
  // The pieces, in braces when there are declarations, appended to out.
  void appendTo(std::vector<Piece>& out);

 private:
  // A blank after what stands before the next piece.
  void blankBefore();
};

}  // namespace cfront
