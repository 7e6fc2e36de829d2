// The working state of one statement, by phase.
//
// Everything the rules collect while one statement is reversed and
// simplified lives here: what the expression sweep leaves for the block
// (sweep_results.h), the state of the simplification pass (pass_state.h),
// the renaming of the temporaries (renaming.h), and the temporaries the
// statement's block declares. The driver makes a fresh one for every
// statement and hands it to the rules (Adjoint::work), so nothing carries
// over from one statement to the next and statements can be reversed side
// by side on their own states.
#pragma once

#include "block_thresholds.h"
#include "pass_state.h"
#include "renaming.h"
#include "sweep_results.h"
#include <zel/module/var_list.h>

class StatementState {
 public:
  explicit StatementState(const BlockThresholds& thresholds = {}) : thresholds(thresholds) {}
  StatementState(const StatementState&) = delete;
  StatementState& operator=(const StatementState&) = delete;

  const BlockThresholds thresholds;
  SweepResults sweep;
  PassState pass;
  Renaming renaming;
  // The temporaries the block declares: those the sweep made or, once the
  // simplification pass has run, those its renaming recorded.
  VarList vars;

  // Starts the pass over a block of the given size: empty tables, and a
  // new list of declared temporaries, which the renaming step fills.
  void startPass(const PassSize& size = {}) {
    pass.start(size, thresholds);
    vars.clear();
  }
};
