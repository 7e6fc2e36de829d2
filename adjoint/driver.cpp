// The generator's driver: options from the bindings, the declarations the
// generated code relies on, and one block per input statement.
#include <zel/support/fatal.h>
#include <zel/support/message_form.h>
#include <zel/support/number_text.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "adjoint.h"

namespace {

// The binding's text, or null when the input does not set it.
const char* binding(const Module& module, const char* key) {
  const char* value = nullptr;
  return module.getBinding(key, &value) ? value : nullptr;
}

bool isOne(const char* value) { return value && textToInt(value) == 1; }

}  // namespace

void Adjoint::readOptions() {
  options.generateMPI = isOne(binding(*this, AD_GENERATE_MPI));
  const char* inlineValue = binding(*this, GRAD_INLINE);
  options.inlineGrad = inlineValue && std::strcmp(inlineValue, "yes") == 0;
  declareGlobalConstant("ad_GRAD_MAX", INTEGER_TYPE, binding(*this, GRAD_MAX));
  options.gradMaxName = "ad_GRAD_MAX";
  if (const char* params = binding(*this, GRAD_CALL_PARAMS)) {
    static const char* const accepted[] = {"full", "FULL", "lite", "LITE"};
    bool known = false;
    for (const char* a : accepted) known = known || std::strcmp(params, a) == 0;
    if (!known && zel::locatedMessages())
      zel::fatalLine(zel::locatedLine(zel::Severity::Error, zel::inputPlace(),
                                      std::string("unknown GRAD_CALL_PARAMS value ") + params +
                                          " (full, FULL, lite or LITE)"));
    if (!known) zel::fatalError(1, "Unknown binding value:%s\n", params);
  }
  const char* arity = binding(*this, GRAD_MAX_ARITY);
  options.maxArity = arity ? textToInt(arity) : -1;
  options.noOptimize = isOne(binding(*this, GRAD_NO_OPTIMIZE));
}

// Without an AD_ZEL_VERSION in the input, none is handed on.
void Adjoint::declareAll() {
  declareType("i", LOCAL_SCOPE, INTEGER_TYPE, "scalar");
  declareType("adj", LOCAL_SCOPE, FLOAT_TYPE, "scalar");
  declareType("loc", LOCAL_SCOPE, FLOAT_TYPE, "scalar");
  if (const char* version = binding(*this, AD_ZEL_VERSION)) {
    std::string copy = version;  // the binding node may be the return-binding source
    setReturnBinding(AD_ZEL_VERSION, copy.c_str());
  }
  declareDerivativeObject("adj", FLOAT_TYPE, "array,1");
  setReturnBinding(AD_HEADER, "ad_adj");
  setReturnBinding(AD_INIT_FUNC, options.generateMPI ? "ad_AD_GradInitMPI" : "ad_AD_AdjointInit");
  setReturnBinding(AD_FINAL_FUNC, options.generateMPI ? "ad_AD_GradFinalMPI" : "ad_AD_AdjointFinal");
}

void Adjoint::prepare() {
  readOptions();
  declareAll();
}

// A statement the rules could not match has been reported on standard error;
// it contributes no block, and its temporaries are forgotten. The statement
// itself is freed: the block is made of copies.
ZEL* Adjoint::reverseStatement(ZEL* tree) {
  StatementState state(options.thresholds);
  StatementState* outer = work_;
  setWork(&state);
  int errors = errorCount();
  PCCTS_AST* cursor = tree;
  PCCTS_AST* block = nullptr;
  reverse(&cursor, &block);
  tree->tfree();
  if (errorCount() != errors) block = nullptr;
  if (block) {
    ZELString vars;
    if (buildVarList(vars) > 0) static_cast<ZEL*>(block)->addAttr(VARS_A, vars.text());
  }
  setWork(outer);
  return static_cast<ZEL*>(block);
}

ZEL* Adjoint::process(ZEL* trees) {
  prepare();
  ZEL* head = nullptr;
  ZEL* last = nullptr;
  for (ZEL* tree = trees; tree;) {
    ZEL* next = tree->r();
    tree->setRight(nullptr);
    linkSiblings(head, last, reverseStatement(tree));
    tree = next;
  }
  return head;
}
