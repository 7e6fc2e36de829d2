// F_b's side of a block (block_printer.h, WayBack): a call of the run-time
// library, D(y) = a_1 D(x_1) + ... + a_k D(x_k), becomes the saves of its
// partials where the call stood, so that each is the value F_d would
// pass, and its way back, the lines that move the adjoint of y to the
// adjoints of its terms. A block of straight-line code runs once, so one
// name per partial is all the saving it needs.
#include <utility>

#include <zel/object/attributes.h>
#include <zel/tree/node_types.h>
#include "block_printer.h"
#include "cfront/c_text.h"
#include "cfront/chain_failure.h"

namespace zel2c {

namespace {

// Whether an element's index is a number, the same on the way back.
bool constantIndex(const std::string& name) {
  const std::size_t open = name.find('[');
  if (open == std::string::npos) return true;
  for (std::size_t i = open + 1; i + 1 < name.size(); ++i)
    if (name[i] < '0' || name[i] > '9') return false;
  return true;
}

}  // namespace

// A derivative object (#(DERIV_T #(VAR_T))) as the pointer the plan names
// for it, in parentheses when an index would not apply to the whole. An
// element whose index is not a number is saved as it is here,
//   ad_q7_0 = (a_b + i * ad_GRAD_MAX);
// since the index may change before the way back (i++ between statements)
// or be a temporary of the statement.
std::string BlockPrinter::adjointOf(ZEL* node, const std::string& indent) {
  if (node->type() != DERIV_T || !node->d() || node->d()->r())
    throw cfront::ChainFailure("a " + std::string(type2Name(node->type())) +
                               " where a call of the run-time library has a derivative object");
  std::string pointer;
  std::string* forward = out_;
  out_ = &pointer;
  expression(node, cfront::POSTFIX);
  out_ = forward;
  if (constantIndex(text(node->d(), NAME_A))) return pointer;
  std::string name = "ad_q" + std::to_string(back_->block) + "_" + std::to_string(back_->pointers.size());
  *out_ += indent + name + " = " + pointer + ";\n";
  back_->pointers.push_back(name);
  return name;
}

//   ad_adj_axpy_n(k, D(y), a_1, D(x_1), ...)  -->  ad_a7_0 = a_1; ...
// and the way back
//   for (int ad_k = 0; ad_k < ad_GRAD_MAX; ++ad_k) {
//       const double ad_y = y_b[ad_k];
//       y_b[ad_k] = 0.0;
//       x_1_b[ad_k] += ad_a7_0 * ad_y; ...
//   }
void BlockPrinter::saveTerms(const ad_adj::CallLayout& layout, const std::string& indent) {
  const std::vector<ZEL*>& args = args_;
  const std::string result = adjointOf(args[layout.result()], indent);
  std::vector<std::pair<std::string, std::string>> terms;  // a saved partial ("" for 1) and an adjoint
  if (layout.form == ad_adj::Form::Copy) terms.emplace_back("", adjointOf(args[layout.result() + 1], indent));
  for (std::size_t t = 0; layout.form != ad_adj::Form::Copy && t < layout.terms; ++t) {
    const std::size_t partial = layout.result() + 1 + 2 * t;
    std::string name = "ad_a" + std::to_string(back_->block) + "_" + std::to_string(back_->partials.size());
    *out_ += indent + name + " = ";
    expression(args[partial], cfront::ASSIGNMENT_RHS);
    *out_ += ";\n";
    terms.emplace_back(name, adjointOf(args[partial + 1], indent));
    back_->partials.push_back(std::move(name));
  }
  std::string lines = "for (int ad_k = 0; ad_k < ad_GRAD_MAX; ++ad_k) {\n";
  if (!terms.empty()) lines += unit_ + "const double ad_y = " + result + "[ad_k];\n";
  lines += unit_ + result + "[ad_k] = 0.0;\n";
  for (const auto& term : terms)
    lines += unit_ + term.second + "[ad_k] += " + (term.first.empty() ? "" : term.first + " * ") + "ad_y;\n";
  lines += "}\n";
  back_->text.insert(0, lines);
}

}  // namespace zel2c
