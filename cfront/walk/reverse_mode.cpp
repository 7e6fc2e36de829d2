// The rules of reverse mode that forward mode does not have. F's body
// becomes the body of F's taped version: its forward sweep runs F's
// statements with each block pushing its record on the tape, so the way
// back follows whatever path the control flow took (branches, loops,
// break, continue, goto, switch, return): it needs no rule of its own. Its
// backward sweep skips F's body for the way back at the end, which pops
// the records. What the way back would get wrong is refused here, before a
// statement of it becomes a ZEL statement.
#include "cfront/chain_failure.h"
#include "cfront/walk/function_walk.h"

#include "cfront/walk/rules.h"
#include "runtime/routine_contract.h"

namespace cfront {

[[noreturn]] void refuseInReverse(std::size_t at, const std::string& what, const std::string& advice) {
  refuse(at, "with --reverse, " + what + " is not supported yet" + (advice.empty() ? "" : ": " + advice));
}

// static double ad_taped_F_b(ad_adj_tape *ad_tape, int ad_backward, <F_b's parameters>)
// F_b starts a tape and calls it forward, then backward (publicEntry).
std::string tapedName(const Signature& sig) { return "ad_taped_" + sig.derivativeName; }

std::string tapedHeader(const Signature& sig, const std::string& publicHeader) {
  const std::string call = sig.derivativeName + "(";
  std::string params = publicHeader.substr(publicHeader.find(call) + call.size());
  if (params == "void)") params = ")";
  return "static " + std::string(sig.returnsDouble ? "double" : sig.resultText) + " " + tapedName(sig) + "(" +
         std::string(ad_adj::tape::TYPE) + " *" + std::string(ad_adj::tape::VARIABLE) + ", int " + BACKWARD_FLAG +
         (params == ")" ? "" : ", ") + params;
}

// double F_b(double x, double *x_b, int n, const double *ret_b)
// {
//     ad_adj_tape ad_tape;
//     double ad_value;
//     ad_adj_tape_start(&ad_tape);
//     ad_value = ad_taped_F_b(&ad_tape, 0, x, x_b, n, ret_b);
//     ad_taped_F_b(&ad_tape, 1, x, x_b, n, ret_b);
//     ad_adj_tape_free(&ad_tape);
//     return ad_value;
// }
// in place of F's body, as the function after F's taped version.
Function publicEntry(const FilePlan& file, const Signature& sig, const Function& taped) {
  std::vector<std::string> adjoints;
  std::string args;
  for (std::size_t i = 0; i < sig.params.size(); ++i) {
    const Param& p = sig.params[i];
    adjoints.push_back(file.deriv(p.name));
    args += ", " + (p.name.empty() ? std::string("0") : p.name);
    if (p.kind != ParamKind::Passive) args += ", " + adjoints.back();
  }
  if (sig.returnsDouble) args += ", " + file.returnName();
  const std::string tape(ad_adj::tape::VARIABLE), call = tapedName(sig) + "(&" + tape;
  Function entry;
  entry.name = taped.name;
  entry.returnsDouble = taped.returnsDouble;
  entry.reverse = true;
  entry.header = derivativeHeader(sig, adjoints, file.returnName(), true);
  entry.bodyBegin = taped.bodyBegin;
  entry.bodyEnd = taped.bodyEnd;
  std::string text = "\n    " + std::string(ad_adj::tape::TYPE) + " " + tape + ";\n";
  if (sig.returnsDouble) text += "    double ad_value;\n";
  text += "    " + std::string(ad_adj::tape::START) + "(&" + tape + ");\n";
  text += "    " + std::string(sig.returnsDouble ? "ad_value = " : "") + call + ", 0" + args + ");\n";
  text += "    " + call + ", 1" + args + ");\n";
  text += "    " + std::string(ad_adj::tape::FREE) + "(&" + tape + ");\n";
  if (sig.returnsDouble) text += "    return ad_value;\n";
  Edit body;
  body.begin = taped.bodyBegin + 1;
  body.end = taped.bodyEnd - 1;
  appendText(body.pieces, text);
  entry.edits.push_back(std::move(body));
  return entry;
}

// F's result: a double or none
// The backward sweep returns no value of its own, and F_b returns the
// forward sweep's.
void checkResult(const Signature& sig) {
  if (!sig.returnsDouble && sig.resultText != "void")
    refuseInReverse(sig.definition->offset, "a function whose result is neither a double nor void ('" + sig.name +
                                                "' returns " + sig.resultText + ")");
}

// ad_adj_tape_leave(ad_tape, ad_locals);
std::string leaveTape() {
  return std::string(ad_adj::tape::LEAVE) + "(" + std::string(ad_adj::tape::VARIABLE) + ", " + LOCALS + ");";
}

// return;    -->  { ad_adj_tape_leave(ad_tape, ad_locals); return; }
// return e;  -->  { #(ASSGN_T #(VAL_T ad_rN) expr) ad_adj_tape_leave(ad_tape, ad_locals); return ad_rN; }
void returnFromTaped(Replacement& out) {
  out.braced = true;
  out.text(leaveTape());
}

// g(args)  -->  ad_taped_g_b(ad_tape, 0, args, ad_c5_b);
//               { ad_adj_slot *const ad_s = ad_adj_tape_push(ad_tape, 3);
//                 ad_s[0].adjoint = x_b; ad_s[1].adjoint = ad_c5_b; ad_s[2].block = AD_ADJ_TAPE_CALL(5); }
// and its way back
//   case AD_ADJ_TAPE_CALL(5): {
//       const ad_adj_slot *const ad_s = ad_adj_tape_pop(ad_tape, 2);
//       ad_taped_g_b(ad_tape, 1, 0, ad_s[0].adjoint, ad_s[1].adjoint);
//       for (int ad_k = 0; ad_k < ad_GRAD_MAX; ++ad_k)
//           ad_s[1].adjoint[ad_k] = 0.0;
//       break;
//   }
// The callee's taped version pushes its own records between; backward, it
// pops them and adds to the adjoints of the arguments as they were at the
// call (an element's index may have moved on since), whose values it does
// not read again: they go as 0. The result's adjoint is then reset, its
// value having been set by the call.
std::string tapedCall(FunctionWalk& w, const Signature& callee, const std::string& args,
                      const std::vector<std::string>& adjoints, const std::string& result, std::size_t at) {
  for (const Param& p : callee.params)
    if (p.recordByValue)
      refuseInReverse(at, "a call of a differentiated function with a struct or union parameter by value ('" + p.name +
                              "' of '" + callee.name + "')");
  std::vector<std::string> saved = adjoints;
  if (!result.empty()) saved.push_back(result);
  w.passedAdjoints.insert(saved.begin(), saved.end());
  const std::string tape(ad_adj::tape::VARIABLE), number = std::string(ad_adj::tape::CALL) + "(" +
                                                              std::to_string(w.file.counter++) + ")";
  auto slot = [](std::size_t j) { return "ad_s[" + std::to_string(j) + "]." + std::string(ad_adj::tape::ADJOINT); };
  std::string forward = tapedName(callee) + "(" + tape + ", 0" + (args.empty() ? "" : ", " + args) +
                        (result.empty() ? "" : ", " + result) + "); { " + std::string(ad_adj::tape::SLOT) +
                        " *const ad_s = " + std::string(ad_adj::tape::PUSH) + "(" + tape + ", " +
                        std::to_string(saved.size() + 1) + "); ";
  for (std::size_t j = 0; j < saved.size(); ++j) forward += slot(j) + " = " + saved[j] + "; ";
  forward += "ad_s[" + std::to_string(saved.size()) + "]." + std::string(ad_adj::tape::BLOCK) + " = " + number +
             "; }";
  std::string back = tapedName(callee) + "(" + tape + ", 1";
  std::size_t j = 0;
  for (const Param& p : callee.params) back += p.kind == ParamKind::Passive ? ", 0" : ", 0, " + slot(j++);
  if (!result.empty()) back += ", " + slot(j);
  back += ");\n";
  std::string lines = "case " + number + ": {\n";
  if (!saved.empty())
    lines += "    const " + std::string(ad_adj::tape::SLOT) + " *const ad_s = " + std::string(ad_adj::tape::POP) +
             "(" + tape + ", " + std::to_string(saved.size()) + ");\n";
  lines += "    " + back;
  if (!result.empty())
    lines += "    for (int ad_k = 0; ad_k < ad_GRAD_MAX; ++ad_k)\n        " + slot(j) + "[ad_k] = 0.0;\n";
  lines += "    break;\n}\n";
  w.callWaysBack += lines;
  return forward;
}

// double t[N] = {...};  in a nested statement
// The initialiser sets t again each time it runs, which no block records:
// the way back would carry an adjoint across it.
void checkInitialisedArray(FunctionWalk& w, const Node& declaration, const Node& declarator) {
  if (&declaration != w.topStatement)
    refuseInReverse(declarator.location(),
                    "an initialiser list of a local array in a nested statement ('" + declarator.decl->name + "')",
                    "assign its elements, or declare the array in the outermost block of the body");
}

// double x ...;  that shadows an active variable of the same name
// The adjoints of F_b's locals are declared at the top of its body, one
// for each name: two locals of one name may share it only when they do not
// live at the same time.
void checkShadowing(FunctionWalk& w, const std::string& name, std::size_t at) {
  bool shadows = false;
  for (const std::string& live : w.localsInScope) shadows = shadows || live == name;
  for (const Param& p : w.sig.params) shadows = shadows || (p.kind != ParamKind::Passive && p.name == name);
  if (shadows)
    refuseInReverse(at, "a local double that shadows another one of the same name ('" + name + "')",
                    "rename one of them");
}

}  // namespace cfront
