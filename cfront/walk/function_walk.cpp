// The walk of one function (function_walk.h): its active parameters are
// declared, its statements walked one tree at a time, and at the end its
// header written, with the top of its body (writable copies of seeds) and
// the marks of derivative objects nothing uses.
#include "cfront/walk/function_walk.h"

#include <utility>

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

// A written scalar parameter x gets a copy of its seed:
//   double d_x[ad_GRAD_MAX]; ad_adj_axpy_copy(d_x, ad_seed_x);
// and a derivative object nothing reads, "(void) d_x;".
void finish(FunctionWalk& w) {
  std::vector<std::string> seeds;
  std::string top;
  for (const Param& p : w.sig.params) {
    seeds.push_back(w.file.deriv(p.name));
    if (p.kind == ParamKind::Passive) continue;
    ActiveVar& v = *w.vars.ofDecl(p.decl);
    if (p.kind == ParamKind::Scalar && v.written) {
      seeds.back() = FilePlan::seedName(p.name);
      top += " double " + w.file.deriv(p.name) + "[ad_GRAD_MAX]; " + ad_adj::nameOf(ad_adj::COPY) + "(" + w.file.deriv(p.name) + ", " +
             FilePlan::seedName(p.name) + ");";
    } else if (!v.used) {
      top += " (void) " + w.file.deriv(p.name) + ";";
    }
  }
  if (w.sig.returnsDouble && !w.returnUsed) top += " (void) " + w.file.returnName() + ";";
  w.fn.header = derivativeHeader(w.sig, seeds, w.file.returnName());
  for (const ActiveVar& v : w.vars.all()) {
    if (v.param || v.used || v.edit == ActiveVar::NONE) continue;
    w.edits[v.edit].pieces[v.piece].text += " (void) " + w.file.deriv(v.name) + ";";
  }
  if (!top.empty()) {
    Edit e;
    e.begin = e.end = w.fn.bodyBegin + 1;
    appendText(e.pieces, top);
    w.edits.add(std::move(e));
  }
}

}  // namespace

bool walkFunction(FilePlan& file, const Signature& sig, StatementReader body, Function& fn) {
  fn.name = sig.name;
  fn.returnsDouble = sig.returnsDouble;
  fn.bodyBegin = sig.bodyBegin;
  fn.bodyEnd = sig.bodyEnd;
  FunctionWalk w(file, sig, fn);
  declareParams(w);
  for (std::size_t i = 0; i < body.size(); ++i) statement(w, body.statement(i));
  markSkippedBranches(w);
  finish(w);
  for (const ActiveVar& v : w.vars.all())
    if (v.param && v.read) return true;
  return false;
}

}  // namespace cfront
