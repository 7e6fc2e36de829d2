// Which block of a generated file belongs to which input statement.
//
// The generator writes one block per statement, in order, except for the
// statements it cannot differentiate, which get none. A later stage may
// have touched the blocks, and a faulty one may have dropped some. So a
// block is paired by what it does, in order:
//
//   - Every statement has a target (the variable it assigns) and its active
//     reads (the variables it reads as values, VAL_T). Every block has a
//     target too: the variable whose derivative object its first assembly
//     call, inline loop or derivative assignment writes, or else the
//     variable its last assignment writes; and the set of variables whose
//     derivative objects it mentions.
//   - A block fits a statement when the targets are equal and every
//     derivative object it mentions is the target's or one of the
//     statement's active reads. A block without a target fits any statement.
//   - Each block, in file order, goes to the next statement that can have a
//     block, or, passing over statements that then have no block, to a
//     later one that it fits, at most PAIRING_LOOKAHEAD statements ahead.
//     Statements the generator leaves out are passed over without counting,
//     and never get a block. Of these choices the one is taken that leaves
//     the fewest faults (statements without a block and blocks that do not
//     fit their statement) over the next PAIRING_HORIZON blocks, and that
//     leaves a statement for every later block; among equals, the first
//     statement that the block fits. So a block normally goes to the first
//     statement it fits, and a block with a wrong target to the next
//     statement, where it shows as a difference, when passing over that
//     statement would leave the blocks after it a statement short or out
//     of step.
//   - The files do not pair when a tree of GENERATED is not a block, or
//     there are more blocks than statements that can have one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <zel/tree/node.h>
#include "dual_reference.h"

namespace zelcheck {

constexpr int PAIRING_LOOKAHEAD = 64;
constexpr int PAIRING_HORIZON = 6;

struct BlockShape {
  std::string target;                     // "" when the block writes no variable
  std::vector<std::string> derivatives;   // variables whose derivative objects it mentions, sorted, each once
};

BlockShape blockShapeOf(ZEL* block);

bool fits(const BlockShape& block, const StatementShape& statement);

// Why a block does not fit a statement, for messages; "" when it fits.
std::string misfit(const BlockShape& block, const StatementShape& statement);

// The statement (an index into statements) of each block, in order; when
// the files do not pair, the index of the first block that has none, with
// the rest of the list unset.
struct Pairing {
  std::vector<size_t> statementOf;
  size_t unpaired = SIZE_MAX;  // SIZE_MAX: every block has its statement
};

Pairing pairBlocks(const std::vector<const BlockShape*>& blocks, const std::vector<const StatementShape*>& statements);

}  // namespace zelcheck
