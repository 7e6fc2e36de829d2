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
//   - Each block, in file order, goes to the first following statement that
//     it fits, looking at most PAIRING_LOOKAHEAD statements ahead; the
//     statements it passes over have no block. Statements the generator
//     leaves out are passed over without counting, and never get a block.
//     When the block fits none of them, it goes to the next statement that
//     can have a block, which is then checked against it.
//   - The files do not pair when a tree of GENERATED is not a block, or a
//     block is left with no statement to go to.
#pragma once

#include <string>
#include <vector>

#include <zel/node.h>
#include "dual_reference.h"

namespace zelcheck {

constexpr int PAIRING_LOOKAHEAD = 64;

struct BlockShape {
  std::string target;                     // "" when the block writes no variable
  std::vector<std::string> derivatives;   // variables whose derivative objects it mentions, sorted, each once
};

BlockShape blockShapeOf(ZEL* block);

bool fits(const BlockShape& block, const StatementShape& statement);

}  // namespace zelcheck
