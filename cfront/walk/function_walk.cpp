// The walk of one function (function_walk.h): its active parameters are
// declared, its statements walked one tree at a time, and at the end its
// header written, with the top of its body (writable copies of seeds) and
// the marks of derivative objects nothing uses. In reverse mode the body
// is F's taped version's (reverse_mode.cpp): its top declares every
// adjoint and sends the backward sweep to the way back at its end.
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

const Param* activeParameter(const Signature& sig, const std::string& name) {
  for (const Param& p : sig.params)
    if (p.kind != ParamKind::Passive && p.name == name) return &p;
  return nullptr;
}

// The adjoints of the locals of F's taped version: those its records
// point to, kept on the tape from its forward sweep to its backward sweep
// (runtime/tape_routines.cpp), are of its local arrays, of the results its
// calls discard and of the scalars its calls pass; the others, of its
// locals, temporaries and written scalar parameters, are its own, zero in
// each sweep, which the compiler may keep in registers.
void splitAdjoints(FunctionWalk& w, std::vector<FunctionWalk::LocalAdjoint>& kept,
                   std::vector<std::string>& own) {
  for (const auto& entry : w.fn.names) {
    const std::string& name = entry.first;
    if (name.find('[') != std::string::npos) continue;
    const Param* p = activeParameter(w.sig, name);
    if (p && !(p->kind == ParamKind::Scalar && w.vars.ofDecl(p->decl)->written)) continue;
    if (w.passedAdjoints.count(entry.second.deriv))
      kept.push_back({entry.second.deriv, "1"});
    else
      own.push_back(entry.second.deriv);
  }
  kept.insert(kept.end(), w.localAdjoints.begin(), w.localAdjoints.end());
}

// The number of doubles of the adjoints before the one at `end`.
std::string localsBefore(const std::vector<FunctionWalk::LocalAdjoint>& locals, std::size_t end) {
  if (end == 0) return "0";
  std::size_t ones = 0;
  std::string sum;
  for (std::size_t i = 0; i < end; ++i) {
    if (locals[i].elements == "1")
      ++ones;
    else
      sum += " + " + locals[i].elements;
  }
  if (ones == 0) sum.erase(0, 3);
  return "(" + (ones == 0 ? "" : std::to_string(ones)) + sum + ") * ad_GRAD_MAX";
}

// The top of the body of F's taped version: the adjoints of its locals,
// zero, and of its result, the seed; its result's temporary; the forward
// sweep, which the backward sweep skips, and its first record:
//   double ad_r2; double c_b[ad_GRAD_MAX] = {0}; double ad_r2_b[ad_GRAD_MAX] = {0};
//   double *const ad_locals = ad_adj_tape_locals(ad_tape, ad_backward, (1 + N) * ad_GRAD_MAX);
//   double *const ad_c3_b = ad_locals + 0; double *const t_b = ad_locals + (1) * ad_GRAD_MAX; ...
//   ad_adj_axpy_copy(ad_r2_b, ret_b);
//   if (!ad_backward) {
//       <F's body, its first record after the declarations it opens with>
std::string declareAdjoints(FunctionWalk& w, const std::vector<FunctionWalk::LocalAdjoint>& locals,
                            const std::vector<std::string>& own) {
  std::string text;
  const std::string tape(ad_adj::tape::VARIABLE);
  if (!w.returnValue.empty()) text += " double " + w.returnValue + ";";
  for (const std::string& name : own) text += " double " + name + "[ad_GRAD_MAX] = {0};";
  text += " double *const " + std::string(LOCALS) + " = " + std::string(ad_adj::tape::LOCALS) + "(" + tape + ", " +
          BACKWARD_FLAG + ", " + localsBefore(locals, locals.size()) + ");";
  for (std::size_t i = 0; i < locals.size(); ++i)
    text += " double *const " + locals[i].name + " = " + LOCALS + " + " + localsBefore(locals, i) + ";";
  if (!w.returnValue.empty())
    text += " " + ad_adj::nameOf(ad_adj::COPY) + "(" + w.file.deriv(w.returnValue) + ", " + w.file.returnName() + ");";
  return text + std::string(" if (!") + BACKWARD_FLAG + ") {";
}

// The forward sweep's first record, a statement for after the declarations
// the body opens with.
std::string entryRecord() {
  return " " + std::string(ad_adj::tape::PUSH) + "(" + std::string(ad_adj::tape::VARIABLE) + ", 1)->" +
         std::string(ad_adj::tape::BLOCK) + " = " + std::string(ad_adj::tape::ENTRY) + ";";
}

// The end of the body of F's taped version: the end of the forward sweep
// and its return where F's body ends without one (there F's value is
// undefined), the way back, the adjoints of written scalar parameters
// added to the caller's, the backward sweep's return:
//       }
//       if (!ad_backward) {
//           ad_adj_tape_leave(ad_tape, ad_locals);
//           return 0.0;
//       }
//       { <the way back> }
//       for (int ad_k = 0; ad_k < ad_GRAD_MAX; ++ad_k) ad_seed_x[ad_k] += x_b[ad_k];
//       ad_adj_tape_release(ad_tape, (1 + N) * ad_GRAD_MAX);
//       return 0.0;
void endWithWayBack(FunctionWalk& w, const std::vector<std::string>& writtenScalars,
                    const std::vector<FunctionWalk::LocalAdjoint>& locals) {
  Edit e;
  e.begin = e.end = w.fn.bodyEnd - 1;
  const std::string result = w.sig.returnsDouble ? " 0.0" : "";
  appendText(e.pieces, std::string(w.source[w.fn.bodyEnd - 2] == '\n' ? "" : "\n") + "    }\n    if (!" +
                           BACKWARD_FLAG + ") {\n        " + leaveTape() + "\n        return" + result +
                           ";\n    }\n");
  Piece back;
  back.kind = Piece::Kind::Reverse;
  back.text = w.callWaysBack;
  e.pieces.push_back(back);
  std::string after;
  for (const std::string& x : writtenScalars)
    after += "    for (int ad_k = 0; ad_k < ad_GRAD_MAX; ++ad_k) " + FilePlan::seedName(x) + "[ad_k] += " +
             w.file.deriv(x) + "[ad_k];\n";
  after += "    " + std::string(ad_adj::tape::RELEASE) + "(" + std::string(ad_adj::tape::VARIABLE) + ", " +
           localsBefore(locals, locals.size()) + ");\n";
  after += std::string("    return") + (w.sig.returnsDouble ? " 0.0" : "") + ";\n";
  appendText(e.pieces, after);
  w.edits.add(std::move(e));
}

// The insertion at offset, the end of a run of declarations, which
// endDeclarationRun made (an edit of the skipped branches may stand
// before it since, so it is found by its place).
Edit& insertionAt(FunctionWalk& w, std::size_t offset) {
  std::size_t i = 0;
  while (!(w.edits[i].begin == offset && w.edits[i].end == offset)) ++i;
  return w.edits[i];
}

// double d_x[ad_GRAD_MAX]; ad_adj_axpy_copy(d_x, ad_seed_x);
// float d_x[ad_GRAD_MAX]; { int ad_k; for (...) d_x[ad_k] = ad_seed_x[ad_k]; }
// (the run-time routines take doubles)
std::string seedCopy(const std::string& copy, const std::string& seed, Precision precision) {
  if (precision == Precision::Double) return " " + ad_adj::nameOf(ad_adj::COPY) + "(" + copy + ", " + seed + ");";
  return " { int ad_k; for (ad_k = 0; ad_k < ad_GRAD_MAX; ++ad_k) " + copy + "[ad_k] = " + seed + "[ad_k]; }";
}

// A written scalar parameter x gets a copy of its seed:
//   double d_x[ad_GRAD_MAX]; ad_adj_axpy_copy(d_x, ad_seed_x);
// and a derivative object nothing reads, "(void) d_x;". The declarations
// go to the top of the body, the statements after the declarations it
// opens with (before the blocks of their initialisers, which read the
// copies). F_b's taped version declares its adjoints first, its first
// record is the first of those statements, and its way back comes at the
// end of the body. The frees of F_d's local arrays' derivative objects end
// its body unless a return ends it (which frees them itself).
void finish(FunctionWalk& w, bool endsInReturn) {
  std::vector<std::string> seeds, writtenScalars;
  std::string top, topStatements = w.file.reverse ? entryRecord() : "";
  for (const Param& p : w.sig.params) {
    seeds.push_back(w.file.deriv(p.name));
    if (p.kind == ParamKind::Passive) continue;
    ActiveVar& v = *w.vars.ofDecl(p.decl);
    if (p.kind == ParamKind::Scalar && v.written && w.file.reverse) {
      seeds.back() = FilePlan::seedName(p.name);
      writtenScalars.push_back(p.name);
    } else if (p.kind == ParamKind::Scalar && v.written) {
      seeds.back() = FilePlan::seedName(p.name);
      top += std::string(" ") + cTypeName(p.precision) + " " + w.file.deriv(p.name) + "[ad_GRAD_MAX];";
      topStatements += seedCopy(w.file.deriv(p.name), FilePlan::seedName(p.name), p.precision);
    } else if (!v.used) {
      topStatements += " (void) " + w.file.deriv(p.name) + ";";
    }
  }
  if (w.sig.returnsDouble && !w.returnUsed) topStatements += " (void) " + w.file.returnName() + ";";
  if (w.bodyRunEnd != FunctionWalk::DeclarationRun::NONE) {
    std::string& slot = insertionAt(w, w.bodyRunEnd).pieces[w.bodyRunSlot].text;
    slot = topStatements + slot;
  } else {
    top += topStatements;
  }
  w.fn.header = derivativeHeader(w.sig, seeds, w.file.returnName(), w.file.reverse);
  if (w.file.reverse) w.fn.header = tapedHeader(w.sig, w.fn.header);
  for (const ActiveVar& v : w.vars.all()) {
    if (v.param || v.used || v.voidAt == ActiveVar::NONE || w.file.reverse) continue;
    insertionAt(w, v.voidAt).pieces[v.piece].text += " (void) " + w.file.deriv(v.name) + ";";
  }
  std::vector<FunctionWalk::LocalAdjoint> locals;
  std::vector<std::string> own;
  if (w.file.reverse) splitAdjoints(w, locals, own);
  if (!top.empty() || w.file.reverse) {
    Edit e;
    e.begin = e.end = w.fn.bodyBegin + 1;
    appendText(e.pieces, (w.file.reverse ? declareAdjoints(w, locals, own) : "") + top);
    w.edits.add(std::move(e));
  }
  if (!w.localFrees.empty() && !endsInReturn) {
    Edit e;
    e.begin = e.end = w.fn.bodyEnd - 1;
    // On a line of its own before the body's '}' when that starts a line.
    bool ownLine = w.source[e.begin - 1] == '\n';
    std::string frees = ownLine ? "   " : "";
    for (const std::string& free : w.localFrees) frees += " " + free;
    appendText(e.pieces, frees + (ownLine ? "\n" : " "));
    w.edits.add(std::move(e));
  }
  if (w.file.reverse) endWithWayBack(w, writtenScalars, locals);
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
  if (file.reverse) checkResult(sig);
  declareParams(w);
  ParameterWrites outputs;
  for (const Param& p : sig.params)
    if (p.kind == ParamKind::Pointer && !p.constPointee && !file.reverse) outputs.add(p.decl);
  bool endsInReturn = false;
  for (std::size_t i = 0; i < body.size(); ++i) {
    const Node& s = body.statement(i);
    w.topStatement = &s;
    const Node* last = &s;  // out: return x;  ends in a return too
    while (last->kind == Kind::Label && last->last) last = last->last;
    endsInReturn = last->kind == Kind::Return;
    beforeStatement(w, s);
    if (i == 0 && s.kind == Kind::DeclStmt) w.run.opensBody = true;
    w.zeroing.beforeStatement(w, s);
    outputs.beforeStatement(w, s);
    statement(w, s);
  }
  endDeclarationRun(w);
  finishPointers(w);
  outputs.record(w);
  markSkippedBranches(w);
  finish(w, endsInReturn);
  for (const ActiveVar& v : w.vars.all())
    if (v.param && v.read) return true;
  return false;
}

}  // namespace cfront
