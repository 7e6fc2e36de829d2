// Reading the chain's plan back (see chain_plan.h).
#include "chain_plan.h"

#include <zel/support/whole_file.h>
#include "cfront/chain_failure.h"
#include "cfront/plan_file.h"

namespace adjoint_c {

// Loads the plan from the work folder, then adds the source's bytes and name, read separately.
// Either read failing throws with the reader's reason, so a returned plan has both.
cfront::Plan readChainPlan(const std::string& source, const WorkFolder& work) {
  cfront::Plan plan;
  cfront::PlanKey key;
  std::string reason;
  if (!cfront::readPlanFile(work.file(PLAN_FILE), plan, key, reason))
    throw cfront::ChainFailure("the plan file is not usable: " + reason);
  if (!zel::readWholeFile(source, plan.source, reason)) throw cfront::ChainFailure(reason);
  plan.sourcePath = source;
  return plan;
}

}  // namespace adjoint_c
