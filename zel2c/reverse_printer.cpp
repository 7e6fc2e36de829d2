// F_b's side of a block (block_printer.h, WayBack): a call of the run-time
// library, D(y) = a_1 D(x_1) + ... + a_k D(x_k), becomes where it stood a
// record pushed on F_b's tape, its partials as F_d would pass them and the
// adjoints of elements by a variable index (the index may change before
// the way back), and its way back the lines that move the adjoint of y to
// the adjoints of its terms, reading the record's slots. The block's
// number, the record's last slot, tells the way back which block to run;
// a block that runs many times (in a loop) pushes a record each time.
#include <string>
#include <utility>
#include <vector>

#include <zel/object/attributes.h>
#include <zel/tree/node_types.h>
#include "block_printer.h"
#include "cfront/c_text.h"
#include "cfront/chain_failure.h"
#include "runtime/routine_contract.h"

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

// Slot j of the record: "ad_s[j].value".
std::string slot(std::size_t j, std::string_view member) {
  return "ad_s[" + std::to_string(j) + "]." + std::string(member);
}

std::string tapeCall(std::string_view routine, std::size_t slots) {
  return std::string(routine) + "(" + std::string(ad_adj::tape::VARIABLE) + ", " + std::to_string(slots) + ")";
}

}  // namespace

// A derivative object (#(DERIV_T #(VAR_T))) as the pointer the plan names
// for it, in parentheses when an index would not apply to the whole. An
// element whose index is not a number goes into the record as it is here,
//   ad_s[1].adjoint = (a_b + i * ad_GRAD_MAX);
// and the way back reads it from there.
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
  return save(pointer, ad_adj::tape::ADJOINT, indent);
}

// The slot of the record that holds a value of the block, saved now
// unless the block saved the same text already (the block changes nothing
// between its saves, so the same text has the same value):
//   ad_s[1].adjoint = (a_b + i * ad_GRAD_MAX);
std::string BlockPrinter::save(const std::string& value, std::string_view member, const std::string& indent) {
  for (const auto& saved : saved_)
    if (saved.first == value && saved.second.compare(saved.second.size() - member.size(), member.size(), member) == 0)
      return saved.second;
  openRecord();
  std::string name = slot(back_->slots++, member);
  *out_ += indent + name + " = " + value + ";\n";
  saved_.emplace_back(value, name);
  return name;
}

// The record's first slot is where the push goes, once the block knows
// how many it has.
void BlockPrinter::openRecord() {
  if (recordAt_ == std::string::npos) recordAt_ = out_->size();
}

// A partial as the way back reads it: a constant as it is, the same every
// time; any other value from the record:
//   ad_s[0].value = a_1;
std::string BlockPrinter::savedPartial(ZEL* partial, const std::string& indent) {
  const bool constant = partial->type() == CONST_T;
  std::string value;
  std::string* forward = out_;
  out_ = &value;
  expression(partial, constant ? cfront::MULTIPLICATIVE : cfront::ASSIGNMENT_RHS);
  out_ = forward;
  return constant ? value : save(value, ad_adj::tape::VALUE, indent);
}

//   ad_adj_axpy_n(k, D(y), a_1, D(x_1), ...)  -->  ad_s[0].value = a_1; ...
// and the way back
//   for (int ad_k = 0; ad_k < ad_GRAD_MAX; ++ad_k) {
//       const double ad_y = y_b[ad_k];
//       y_b[ad_k] = 0.0;
//       x_1_b[ad_k] += ad_s[0].value * ad_y; ...
//   }
void BlockPrinter::saveTerms(const ad_adj::CallLayout& layout, const std::string& indent) {
  const std::vector<ZEL*>& args = args_;
  const std::string result = adjointOf(args[layout.result()], indent);
  std::vector<std::pair<std::string, std::string>> terms;  // a saved partial ("" for 1) and an adjoint
  if (layout.form == ad_adj::Form::Copy) terms.emplace_back("", adjointOf(args[layout.result() + 1], indent));
  for (std::size_t t = 0; layout.form != ad_adj::Form::Copy && t < layout.terms; ++t) {
    const std::size_t partial = layout.result() + 1 + 2 * t;
    terms.emplace_back(savedPartial(args[partial], indent), adjointOf(args[partial + 1], indent));
  }
  std::string lines = "for (int ad_k = 0; ad_k < ad_GRAD_MAX; ++ad_k) {\n";
  if (!terms.empty()) lines += unit_ + "const double ad_y = " + result + "[ad_k];\n";
  lines += unit_ + result + "[ad_k] = 0.0;\n";
  for (const auto& term : terms)
    lines += unit_ + term.second + "[ad_k] += " + (term.first.empty() ? "" : term.first + " * ") + "ad_y;\n";
  lines += "}\n";
  back_->text.insert(0, lines);
}

// The end of a block of F_b: its record pushed where its first slot is
// set, its pointer declared with the block's temporaries, and its number
// in the last slot,
//   ad_adj_slot *ad_s;
//   ...
//   ad_s = ad_adj_tape_push(ad_tape, 3);
//   ...
//   ad_s[2].block = 7;
// a block that saves nothing pushes its number alone.
void BlockPrinter::closeRecord(const std::string& indent) {
  const std::string number = std::to_string(back_->block);
  if (recordAt_ == std::string::npos) {
    *out_ += indent + tapeCall(ad_adj::tape::PUSH, 1) + "->" + std::string(ad_adj::tape::BLOCK) + " = " + number +
             ";\n";
    return;
  }
  back_->pushLine = indent + "ad_s = " + tapeCall(ad_adj::tape::PUSH, back_->slots + 1) + ";\n";
  back_->numberLine = indent + slot(back_->slots, ad_adj::tape::BLOCK) + " = " + number + ";\n";
  out_->insert(recordAt_, back_->pushLine);
  out_->insert(declarationsEnd_, indent + std::string(ad_adj::tape::SLOT) + " *ad_s;\n");
  *out_ += back_->numberLine;
}

// The way back of block k, one case of F_b's dispatch on the numbers it
// pops (output_text.cpp writes the rest):
//   const ad_adj_slot *ad_s = ad_adj_tape_pop(ad_tape, 2);
//   <the block's lines>
std::string wayBackCase(const WayBack& back) {
  std::string lines;
  if (back.slots > 0)
    lines = "const " + std::string(ad_adj::tape::SLOT) + " *const ad_s = " + tapeCall(ad_adj::tape::POP, back.slots) +
            ";\n";
  return lines + back.text;
}

}  // namespace zel2c
