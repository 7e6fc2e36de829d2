// Construction of the generator and the node builders its rules share.
#include "adjoint.h"

#include <cfloat>
#include <memory>

#include <zel/support/arena.h>

const double NOT_A_CONSTANT = DBL_MAX;

// An output file that is there already keeps its bytes until the new
// output, written beside it, takes its place.
Adjoint::Adjoint(const char* inputName, const char* outputName)
    : Module(inputName, outputName, nullptr, OutputMode::Replace) {
  resetStatementState();
}

Adjoint::Adjoint() : Module(nullptr, nullptr, nullptr) { resetStatementState(); }

Adjoint::~Adjoint() = default;

void Adjoint::copyOptions(const Adjoint& prepared) {
  options = prepared.options;
  copyTypes(prepared);
}

void Adjoint::setWork(StatementState* state) {
  work_ = state;
  useVarList(state ? &state->vars : nullptr);
}

void Adjoint::resetStatementState() {
  ownWork_ = std::make_unique<StatementState>(options.thresholds);
  setWork(ownWork_.get());
}

// A new "adj" temporary, with its initialisation (SweepResults::initialise).
ZEL* Adjoint::allocAdjoint(double value) {
  int number = work().sweep.adjCount++;
  ZEL* var = getVar(number, "adj");
  work().sweep.initialise(number, var, getConst(value));
  return var;
}

ZEL* Adjoint::getAssembleFuncName(ad_adj::Routine routine) {
  ZEL* name = new ZEL(NAME_T);
  name->addAttr(NAME_A, ad_adj::RoutineName(routine).c_str());
  return name;
}

namespace {

// A node with NAME_A=adj alone, made once per thread on the heap: the
// derivative references without attributes of their own share its list.
const ZEL& adjNamed() {
  thread_local std::unique_ptr<ZEL> node = [] {
    zel::HeapScope heap;
    auto made = std::make_unique<ZEL>(DERIV_T);
    made->addAttr(NAME_A, "adj");
    return made;
  }();
  return *node;
}

}  // namespace

ZEL* derivativeOf(ZEL* value) {
  ZEL* d = deep(value);
  d->setType(DERIV_T);
  if (d->attrs())
    d->addAttr(NAME_A, "adj");
  else
    d->shareAttrs(adjNamed());
  return d;
}
