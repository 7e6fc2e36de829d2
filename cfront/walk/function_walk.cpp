// The walk of one function (function_walk.h): its active parameters are
// declared, its statements walked one tree at a time, and at the end its
// header written, with the top of its body (writable copies of seeds) and
// the marks of derivative objects nothing uses. In reverse mode the top of
// F_b's body declares every adjoint and the tape, and the body ends with
// its way back, where every return goes.
#include "cfront/walk/function_walk.h"

#include <utility>

#include "cfront/chain_failure.h"
#include "cfront/walk/rules.h"
#include "runtime/routine_contract.h"

namespace cfront {
namespace {

void declareParams(FunctionWalk& w) {
  for (const Param& p : w.sig.params) {
    if (p.kind == ParamKind::Passive) {
      if (!p.name.empty()) checkReserved(p.name, p.offset);
      continue;
    }
    ActiveVar v;
    v.name = p.name;
    v.param = true;
    v.kind = p.kind == ParamKind::Scalar ? VarKind::Scalar : VarKind::Pointer;
    v.constPointee = p.constPointee;
    w.vars.add(p.decl, v, p.offset);
  }
}

const Param* activeParameter(const Signature& sig, const std::string& name) {
  for (const Param& p : sig.params)
    if (p.kind != ParamKind::Passive && p.name == name) return &p;
  return nullptr;
}

// F_b's adjoints of its locals, temporaries and local arrays, zero, and
// of its result, the seed; its result's temporary; its tape:
//   double ad_r2; double c_b[ad_GRAD_MAX] = {0}; double t_b[(N) * ad_GRAD_MAX] = {0};
//   double ad_r2_b[ad_GRAD_MAX]; ad_adj_axpy_copy(ad_r2_b, ret_b);
//   ad_adj_tape ad_tape; ad_adj_tape_start(&ad_tape);
std::string declareAdjoints(FunctionWalk& w) {
  std::string text;
  if (!w.returnValue.empty()) text += " double " + w.returnValue + ";";
  for (const auto& entry : w.fn.names) {
    const std::string& name = entry.first;
    if (name.find('[') != std::string::npos || name == w.returnValue) continue;
    const Param* p = activeParameter(w.sig, name);
    if (p && !(p->kind == ParamKind::Scalar && w.vars.ofDecl(p->decl)->written)) continue;
    text += " double " + entry.second.deriv + "[ad_GRAD_MAX] = {0};";
  }
  text += w.arrayAdjoints;
  if (!w.returnValue.empty()) {
    const std::string adjoint = w.file.deriv(w.returnValue);
    text += " double " + adjoint + "[ad_GRAD_MAX]; " + ad_adj::nameOf(ad_adj::COPY) + "(" + adjoint + ", " +
            w.file.returnName() + ");";
  }
  const std::string tape(ad_adj::tape::VARIABLE);
  text += " " + std::string(ad_adj::tape::TYPE) + " " + tape + "; " + std::string(ad_adj::tape::START) + "(&" + tape +
          ");";
  return text;
}

// The end of F_b's body: the label the returns go to, the way back, the
// adjoints of written scalar parameters added to the caller's, the return:
//   ad_back:
//       { <the way back> }
//       for (int ad_k = 0; ad_k < ad_GRAD_MAX; ++ad_k) ad_seed_x[ad_k] += x_b[ad_k];
//       return ad_r2;
void endWithWayBack(FunctionWalk& w, const std::vector<std::string>& writtenScalars) {
  Edit e;
  e.begin = e.end = w.fn.bodyEnd - 1;
  std::string label = w.source[w.fn.bodyEnd - 2] == '\n' ? "" : "\n";
  if (w.wayBackJumped) label += std::string(WAY_BACK_LABEL) + ":\n";
  if (!label.empty()) appendText(e.pieces, label);
  Piece back;
  back.kind = Piece::Kind::Reverse;
  e.pieces.push_back(back);
  std::string after;
  for (const std::string& x : writtenScalars)
    after += "    for (int ad_k = 0; ad_k < ad_GRAD_MAX; ++ad_k) " + FilePlan::seedName(x) + "[ad_k] += " +
             w.file.deriv(x) + "[ad_k];\n";
  if (w.sig.returnsDouble) after += "    return " + w.returnValue + ";\n";
  if (!after.empty()) appendText(e.pieces, after);
  w.edits.add(std::move(e));
}

// A written scalar parameter x gets a copy of its seed:
//   double d_x[ad_GRAD_MAX]; ad_adj_axpy_copy(d_x, ad_seed_x);
// and a derivative object nothing reads, "(void) d_x;". F_b's adjoints
// come first, and its way back at the end of a body without a return.
void finish(FunctionWalk& w) {
  std::vector<std::string> seeds, writtenScalars;
  std::string top;
  for (const Param& p : w.sig.params) {
    seeds.push_back(w.file.deriv(p.name));
    if (p.kind == ParamKind::Passive) continue;
    ActiveVar& v = *w.vars.ofDecl(p.decl);
    if (p.kind == ParamKind::Scalar && v.written && w.file.reverse) {
      seeds.back() = FilePlan::seedName(p.name);
      writtenScalars.push_back(p.name);
    } else if (p.kind == ParamKind::Scalar && v.written) {
      seeds.back() = FilePlan::seedName(p.name);
      top += " double " + w.file.deriv(p.name) + "[ad_GRAD_MAX]; " + ad_adj::nameOf(ad_adj::COPY) + "(" + w.file.deriv(p.name) + ", " +
             FilePlan::seedName(p.name) + ");";
    } else if (!v.used) {
      top += " (void) " + w.file.deriv(p.name) + ";";
    }
  }
  if (w.sig.returnsDouble && !w.returnUsed) top += " (void) " + w.file.returnName() + ";";
  w.fn.header = derivativeHeader(w.sig, seeds, w.file.returnName(), w.file.reverse);
  for (const ActiveVar& v : w.vars.all()) {
    if (v.param || v.used || v.edit == ActiveVar::NONE || w.file.reverse) continue;
    w.edits[v.edit].pieces[v.piece].text += " (void) " + w.file.deriv(v.name) + ";";
  }
  if (!top.empty() || w.file.reverse) {
    Edit e;
    e.begin = e.end = w.fn.bodyBegin + 1;
    appendText(e.pieces, (w.file.reverse ? declareAdjoints(w) : "") + top);
    w.edits.add(std::move(e));
  }
  if (w.file.reverse) endWithWayBack(w, writtenScalars);
}

}  // namespace

bool walkFunction(FilePlan& file, const Signature& sig, StatementReader body, Function& fn) {
  fn.name = sig.name;
  fn.returnsDouble = sig.returnsDouble;
  fn.bodyBegin = sig.bodyBegin;
  fn.bodyEnd = sig.bodyEnd;
  fn.reverse = file.reverse;
  FunctionWalk w(file, sig, fn);
  declareParams(w);
  for (std::size_t i = 0; i < body.size(); ++i) {
    w.topStatement = &body.statement(i);
    statement(w, *w.topStatement);
  }
  markSkippedBranches(w);
  finish(w);
  for (const ActiveVar& v : w.vars.all())
    if (v.param && v.read) return true;
  return false;
}

}  // namespace cfront
