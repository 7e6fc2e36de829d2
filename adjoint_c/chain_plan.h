// The plan c2zel wrote into the work folder (cfront/plan_file.h), read back
// by adjoint-c for what it writes after the chain: the header of --header
// and the check of --check.
#pragma once

#include <string>

#include "cfront/plan.h"
#include "work_folder.h"

namespace adjoint_c {

// The plan with source's bytes and name (source: the file the chain read).
// Throws a cfront::ChainFailure when the plan file or source cannot be read.
cfront::Plan readChainPlan(const std::string& source, const WorkFolder& work);

}  // namespace adjoint_c
