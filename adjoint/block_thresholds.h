// Where the pass over a large block changes how it stores things.
//
// A block of many temporaries is kept more compactly than a small one (by
// number rather than by name, or as a few numbers rather than nodes); below
// the thresholds the plain forms cost less. The output is the same either
// way. The defaults suit real inputs; tests and the fuzz target set them low
// so that small blocks take every path.
#pragma once

#include <cstddef>

struct BlockThresholds {
  // Adjoint statements whose temporaries the sweep keeps as nodes when it
  // leaves the statements for the pass; the later ones keep numbers only.
  std::size_t nodesKept = 4096;
  // Blocks with at least this many temporaries of the sweep keep theirs in
  // a slot per number in the pass's tables and in the renaming.
  int numberedTemporaries = 4096;
};
