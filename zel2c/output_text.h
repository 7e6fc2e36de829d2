// The text of OUTPUT.c, made from a plan and the generator's blocks.
//
// OUTPUT.c is a comment naming the source, the definition of ad_GRAD_MAX,
// the run-time library's #include, the plan's preamble, and then for each
// function its F_d header and F's body with the plan's edits applied: every
// byte of the body outside the edits is the user's own, every Block piece is
// the generator's block for that statement, printed at the indentation of
// the line it goes on. The blocks come from a BlockSource in the order the
// pieces name them, so that they can be read and printed one at a time.
#pragma once

#include <cstddef>
#include <string>

#include "cfront/plan.h"

namespace zel2c {

class BlockSource {
 public:
  virtual ~BlockSource() = default;
  // Appends the block of the given statement (as in Block pieces), for the
  // given function, to out; the opening '{' continues the current line, whose
  // leading blanks are indent. Called once per statement, in order.
  virtual void appendBlock(std::size_t statement, const cfront::Function& function, const std::string& indent,
                           std::string& out) = 0;
};

struct OutputHead {
  std::string sourceName;  // as the comment names it
  std::string gradMax;     // the value of ad_GRAD_MAX
  std::string header;      // the library's header, without ".h"
};

// Appends the whole text of OUTPUT.c to out. Throws Error when the plan's
// edits do not fit its bodies or its Block pieces do not name the
// statements 0, 1, ... in order.
void writeOutputText(const cfront::Plan& plan, const OutputHead& head, BlockSource& blocks, std::string& out);

}  // namespace zel2c
