// adjoint-c --check: after the chain has written the derivative code into
// the work folder, builds the check's program there (harness_source.h)
// with the C compiler $CC (default cc; split at blanks, so "gcc -m32"
// works), the -I and -D of the command line and the run-time header's
// folder, runs it at the points (check_points.h), prints the tolerance, the
// differing components and one summary line per function (comparison.h),
// and, when something differs, the statements whose blocks are wrong
// (fault_location.h). Every file it makes is in the work folder.
//
// The functions checked are those named by --function, or else every
// function the plan differentiates.
#pragma once

#include <string>

#include "options.h"
#include "stage_paths.h"
#include "work_folder.h"

namespace adjoint_c {

// 0 when every component agrees; 1 when one differs or the program cannot
// be built or run (a cfront::ChainFailure for what adjoint-c cannot read).
// source: the file the chain read (SOURCE, or its copy of standard input).
int runCheck(const Options& options, const std::string& source, const StagePaths& stages, const WorkFolder& work);

}  // namespace adjoint_c
