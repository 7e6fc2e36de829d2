// The text of OUTPUT.c, made from a plan and the generator's blocks.
//
// OUTPUT.c is a comment naming the source, the definition of ad_GRAD_MAX,
// the run-time library's #include, the plan's preamble, and then for each
// function its F_d header and F's body with the plan's edits applied: every
// byte of the body outside the edits is the user's own, every Block piece is
// the generator's block for that statement, printed at the indentation of
// the line it goes on. The text around the blocks is laid out first, with
// the place of every block; a BlockSource then prints all blocks, in any
// order or side by side, and the pieces are joined. The taped version of
// an F_b (reverse mode) gets at its Reverse piece the loop that pops its
// records from the tape, last first, and runs the way back of each block
// and of each call.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "block_printer.h"
#include "cfront/plan.h"

namespace zel2c {

// Where a block goes: statement k of the plan (block k of GENERATED), in
// the function whose names it uses, on a line whose leading blanks are
// indent (the block's opening '{' continues that line), computing in the
// type of its C statement.
struct BlockPlace {
  const cfront::Function* function;
  std::string indent;
  cfront::Precision precision = cfront::Precision::Double;
};

class BlockSource {
 public:
  virtual ~BlockSource() = default;
  // Sets texts[k] to the block of statement k, printed for places[k]; texts
  // and backs have as many elements as places. A block of a function of
  // reverse mode also sets backs[k] (block_printer.h).
  virtual void printBlocks(const std::vector<BlockPlace>& places, std::vector<std::string>& texts,
                           std::vector<WayBack>& backs) = 0;
};

struct OutputHead {
  std::string sourceName;  // as the comment names it
  std::string gradMax;     // the value of ad_GRAD_MAX
  std::string header;      // the library's header, without ".h"
};

// Appends the whole text of OUTPUT.c to out. Throws ChainFailure when the plan's
// edits do not fit its bodies or its Block pieces do not name the
// statements 0, 1, ... in order.
void writeOutputText(const cfront::Plan& plan, const OutputHead& head, BlockSource& blocks, std::string& out);

}  // namespace zel2c
