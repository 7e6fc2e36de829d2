// What zel2c takes from the generator's return bindings.
//
// The return bindings of GENERATED carry c2zel's pass-through binding (the
// key of the plan whose statements the generator read), the length of a gradient (the default of the constant ad_GRAD_MAX), the C
// types of the temporaries that blocks declare (AD_TYPE_<t>), the names of
// the derivative objects (AD_DERIV_<name>) and the run-time library's header.
// Reading them here, once, keeps every later part free of binding texts.
#pragma once

#include <map>
#include <set>
#include <string>

#include <zel/tree/node.h>

namespace zel2c {

struct ReturnBindings {
  std::string planKey;  // AD_C_PLAN_KEY (cfront::planKeyHash)
  std::string gradMax;  // decimal digits, a positive number
  std::string header;   // AD_HEADER (default "ad_adj")
  // A temporary's type (the part of "!!loc_0" between "!!" and '_') ->
  // its C type, "double" (type=float) or "int" (type=integer); only the
  // local scalar types are here.
  std::map<std::string, std::string> temporaryTypes;
  std::set<std::string> derivativeObjects;  // "adj" of AD_DERIV_adj
};

// Reads the bindings node (a BIND_T tree); throws ChainFailure, naming the binding,
// when one that zel2c needs is missing or has a value it cannot use.
ReturnBindings readReturnBindings(const ZEL& bindings);

}  // namespace zel2c
