// The walk of one function (function_walk.h): its active parameters are
// declared, its statements walked one tree at a time, and at the end its
// header written, with the top of its body (writable copies of seeds) and
// the marks of derivative objects nothing uses. In reverse mode the top of
// F_b's body declares every adjoint, and a body without a return ends with
// the place of its way back.
#include "cfront/walk/function_walk.h"

#include <utility>

#include "cfront/chain_failure.h"
#include "cfront/walk/rules.h"
#include "runtime/routine_contract.h"

namespace cfront {
namespace {

// struct P *p, struct P part[], struct P p  with active members: its
// derivative struct goes into the output, and d_p points to one (or to
// an array of them).
void declareStructParam(FunctionWalk& w, const Param& p, ActiveVar& v) {
  if (w.file.reverse)
    refuse(p.offset, "with --reverse, the struct parameter '" + p.name + "', whose double members are active, is "
                     "not supported yet: declare it const if its members are passive data");
  v.kind = VarKind::Struct;
  v.record = p.record;
  v.indirect = !p.byValue;
  v.derivPointer = p.byValue;
  w.file.noteDerivativeStruct(*p.record);
}

void declareParams(FunctionWalk& w) {
  for (const Param& p : w.sig.params) {
    if (p.kind == ParamKind::Passive) {
      if (!p.name.empty()) checkReserved(p.name, p.offset);
      if (p.passiveData) w.passiveStructs.insert(p.decl);
      continue;
    }
    if (w.file.reverse && p.precision != Precision::Double)
      refuse(p.offset, "with --reverse, float and long double are not supported yet (parameter '" + p.name + "')");
    ActiveVar v;
    v.name = p.name;
    v.param = true;
    v.precision = p.precision;
    v.kind = p.kind == ParamKind::Scalar ? VarKind::Scalar : VarKind::Pointer;
    v.constPointee = p.constPointee;
    if (p.kind == ParamKind::Struct) declareStructParam(w, p, v);
    w.vars.add(p.decl, v, p.offset);
  }
}

bool isActiveParameter(const Signature& sig, const std::string& name) {
  for (const Param& p : sig.params)
    if (p.kind != ParamKind::Passive && p.name == name) return true;
  return false;
}

// F_b's adjoints of its locals and temporaries, zero, and of its result,
// the seed; its result's temporary; the place of the saved partials:
//   double ad_r2; double c_b[ad_GRAD_MAX] = {0}; double ad_r2_b[ad_GRAD_MAX];
//   ad_adj_axpy_copy(ad_r2_b, ret_b);
void declareAdjoints(FunctionWalk& w, std::vector<Piece>& top) {
  std::string text;
  if (!w.returnValue.empty()) text += " double " + w.returnValue + ";";
  for (const auto& entry : w.fn.names) {
    const std::string& name = entry.first;
    if (name.find('[') != std::string::npos || name == w.returnValue) continue;
    if (isActiveParameter(w.sig, name)) continue;
    text += " double " + entry.second.deriv + "[ad_GRAD_MAX] = {0};";
  }
  if (!w.returnValue.empty()) {
    const std::string adjoint = w.file.deriv(w.returnValue);
    text += " double " + adjoint + "[ad_GRAD_MAX]; " + ad_adj::nameOf(ad_adj::COPY) + "(" + adjoint + ", " +
            w.file.returnName() + ");";
  }
  appendText(top, text);
  Piece partials;
  partials.kind = Piece::Kind::Partials;
  top.push_back(partials);
}

// double d_x[ad_GRAD_MAX]; ad_adj_axpy_copy(d_x, ad_seed_x);
// float d_x[ad_GRAD_MAX]; { int ad_k; for (...) d_x[ad_k] = ad_seed_x[ad_k]; }
// (the run-time routines take doubles)
std::string seedCopy(const std::string& copy, const std::string& seed, Precision precision) {
  std::string text = std::string(" ") + cTypeName(precision) + " " + copy + "[ad_GRAD_MAX]; ";
  if (precision == Precision::Double) return text + ad_adj::nameOf(ad_adj::COPY) + "(" + copy + ", " + seed + ");";
  return text + "{ int ad_k; for (ad_k = 0; ad_k < ad_GRAD_MAX; ++ad_k) " + copy + "[ad_k] = " + seed + "[ad_k]; }";
}

// A written scalar parameter x gets a copy of its seed:
//   double d_x[ad_GRAD_MAX]; ad_adj_axpy_copy(d_x, ad_seed_x);
// and a derivative object nothing reads, "(void) d_x;". F_b's adjoints
// come first, and its way back at the end of a body without a return.
void finish(FunctionWalk& w) {
  std::vector<std::string> seeds;
  std::string top;
  for (const Param& p : w.sig.params) {
    seeds.push_back(w.file.deriv(p.name));
    if (p.kind == ParamKind::Passive) continue;
    ActiveVar& v = *w.vars.ofDecl(p.decl);
    if (p.kind == ParamKind::Scalar && v.written && w.file.reverse) {
      refuse(p.offset, "with --reverse, assigning the parameter '" + p.name + "' is not supported yet: copy it "
                       "into a local variable");
    } else if (p.kind == ParamKind::Scalar && v.written) {
      seeds.back() = FilePlan::seedName(p.name);
      top += seedCopy(w.file.deriv(p.name), FilePlan::seedName(p.name), p.precision);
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
    if (w.file.reverse) declareAdjoints(w, e.pieces);
    appendText(e.pieces, top);
    w.edits.add(std::move(e));
  }
  if (w.file.reverse && w.returnValue.empty()) {
    Edit e;
    e.begin = e.end = w.fn.bodyEnd - 1;
    Piece back;
    back.kind = Piece::Kind::Reverse;
    e.pieces.push_back(back);
    w.edits.add(std::move(e));
  }
}

}  // namespace

bool walkFunction(FilePlan& file, const Signature& sig, StatementReader body, Function& fn) {
  fn.name = sig.name;
  fn.returnsDouble = sig.returnsDouble;
  fn.bodyBegin = sig.bodyBegin;
  fn.bodyEnd = sig.bodyEnd;
  fn.reverse = file.reverse;
  if (file.reverse && sig.returnsDouble && sig.resultPrecision != Precision::Double)
    refuse(sig.definition->offset, "with --reverse, float and long double are not supported yet (the result of '" +
                                       sig.name + "')");
  FunctionWalk w(file, sig, fn);
  declareParams(w);
  for (std::size_t i = 0; i < body.size(); ++i) {
    const Node& s = body.statement(i);
    if (file.reverse) checkStraightLine(w, s, i + 1 == body.size());
    statement(w, s);
  }
  markSkippedBranches(w);
  finish(w);
  for (const ActiveVar& v : w.vars.all())
    if (v.param && v.read) return true;
  return false;
}

}  // namespace cfront
