// The calls of a block whose derivative objects or temporaries are not all
// doubles (float and long double code): the run-time routines take
// doubles, so such a call is printed as the loop the routine runs, and C
// converts each term as it is summed (block_printer.h).
#include <zel/tree/node_types.h>
#include "block_printer.h"
#include "cfront/c_text.h"
#include "cfront/chain_failure.h"

namespace zel2c {

using cfront::MULTIPLICATIVE;
using cfront::POSTFIX;

// Whether the call's derivative objects and its block are all of doubles,
// which the run-time routines take.
bool BlockPrinter::allDouble(const ad_adj::CallLayout& layout, const std::vector<ZEL*>& args) {
  if (precision_ != cfront::Precision::Double) return false;
  for (std::size_t i = 0; i < args.size(); ++i)
    if (ad_adj::holdsDerivative(layout.roleAt(i)) && args[i]->type() == DERIV_T &&
        active(args[i]).precision != cfront::Precision::Double)
      return false;
  return true;
}

// A call whose derivative objects are not all doubles, as the loop the
// routine runs, C converting each term as it is summed:
//   ad_adj_axpy_2(d_y, a, d_x, b, d_z)
//   --> { int ad_k; for (ad_k = 0; ad_k < ad_GRAD_MAX; ++ad_k) d_y[ad_k] = a * d_x[ad_k] + b * d_z[ad_k]; }
void BlockPrinter::callAsLoop(const ad_adj::CallLayout& layout, const std::vector<ZEL*>& args,
                              const std::string& indent) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const bool object = args[i]->type() == DERIV_T && args[i]->d() && !args[i]->d()->r();
    if (ad_adj::holdsDerivative(layout.roleAt(i)) && !object)
      throw cfront::ChainFailure("argument " + std::to_string(i + 1) + " of a derivative routine is a " +
                                 type2Name(args[i]->type()) + ", not a derivative object");
  }
  std::string& out = *out_;
  out += indent + "{ int ad_k; for (ad_k = 0; ad_k < ad_GRAD_MAX; ++ad_k) ";
  expression(args[layout.result()], POSTFIX);
  out += "[ad_k] = ";
  if (layout.form == ad_adj::Form::Copy) {
    expression(args[ad_adj::CallLayout::SOURCE], POSTFIX);
    out += "[ad_k]";
  } else if (layout.terms == 0) {
    out += "0";
  }
  for (std::size_t term = 0; term < layout.terms; ++term) {
    if (term > 0) out += " + ";
    expression(args[layout.partial(term)], MULTIPLICATIVE);
    out += " * ";
    expression(args[layout.derivative(term)], POSTFIX);
    out += "[ad_k]";
  }
  out += "; }\n";
}

}  // namespace zel2c
