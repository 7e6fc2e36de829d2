// Which C statement's block is wrong, when --check finds a derivative that
// differs: zelcheck runs every statement c2zel kept (statements.zel) beside
// its block from the generator (generated.zel) and reports those that
// differ by their index; the plan (cfront/plan.h) knows the place in SOURCE
// of the statement each block replaces, so each is named as
// "SOURCE:LINE:COL: the block of this statement is wrong (in F): ...".
// When zelcheck finds every block right, the fault lies in what joins the
// blocks: the chain's control flow or the back end (zel2c).
#pragma once

#include <string>

#include "cfront/plan.h"
#include "stage_paths.h"
#include "work_folder.h"

namespace adjoint_c {

// The lines to print (each with its newline). plan.source holds SOURCE's
// bytes and plan.sourcePath its name.
std::string locateFault(const StagePaths& stages, const WorkFolder& work, const cfront::Plan& plan);

}  // namespace adjoint_c
