// F_b's records of blocks that always run together, pushed as one. Blocks
// that follow each other in one list of statements, with nothing but
// blanks between them, run one after the other whenever the first runs:
// the first pushes the slots of them all, each sets its own among them,
// and only the last sets a number, the first's, so that the way back
// dispatches once for the run and runs their ways back, last first. Each
// block is printed on its own (block_printer.h); the runs are found in
// the text around the blocks once all of them are printed.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "block_printer.h"

namespace zel2c {

// A piece that goes into the text around the blocks, in the order of the
// text: a block's index, or NOT_A_BLOCK for any other piece.
struct PlacedPiece {
  static constexpr std::size_t NOT_A_BLOCK = static_cast<std::size_t>(-1);
  std::size_t offset;  // where it goes into the text around
  std::size_t block;
};

// Finds the runs of blocks with records among the pieces, and makes each
// run of two or more push one record: rewrites their texts and sets each
// block's WayBack::run.
void joinRecordRuns(const std::string& around, const std::vector<PlacedPiece>& pieces,
                    std::vector<std::string>& texts, std::vector<WayBack>& backs);

// The way back of the run that block k starts, one case of F_b's dispatch:
// its blocks' ways back, last first, each popping its own slots.
std::string runWayBack(const std::vector<WayBack>& backs, std::size_t k);

}  // namespace zel2c
