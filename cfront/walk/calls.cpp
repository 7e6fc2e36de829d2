// The rules for calls in an active statement: a call of a differentiated
// function becomes a call of its derivative version into a temporary, a
// <math.h> function with an active argument an intrinsic statement over
// temporaries that C code fills, and any other call is hoisted into a
// temporary so that it runs once, as in the source.
#include <string>
#include <vector>

#include <zel/tree/node_types.h>

#include "cfront/chain_failure.h"
#include "cfront/c_text.h"
#include "cfront/walk/rules.h"

namespace cfront {
namespace {

// an active argument e --> its name, or ad_tN with #(ASSGN_T #(VAL_T ad_tN) e),
// ad_tN of the type wanted (a parameter's type, which C converts to)
std::string activeArgument(FunctionWalk& w, StatementWork& s, const Value& v, Precision wanted) {
  if (!v.activeName.empty() && w.fn.names[v.activeName].precision == wanted) return v.activeName;
  std::string name = w.file.fresh("t");
  w.fn.names[name] = ActiveRef{name, w.file.deriv(name), wanted};
  s.out.decls += std::string(cTypeName(wanted)) + " " + name + "; " + w.file.temporaryDeriv(name, wanted);
  s.emit(w, s.trees.node(ASSGN_T, s.trees.val(name), treeOf(w, s, v)));
  return name;
}

// The generator's intrinsic statement combines at most two derivatives.
// With three active arguments the derivatives of the first two are summed
// first into d_ad_tK:
//   ad_pM = 1.0;  #(INTRINSIC_T #(NAME_T f) #(VAL_T ad_tK) #(LIST_T u v pu pv))
// and the call's statement combines ad_tK (partial 1) and w. Returns the
// statements of the sums; arguments and partials are left at two.
std::vector<ZEL*> partialSums(FunctionWalk& w, StatementWork& s, const Intrinsic& f, const std::string& v,
                              std::vector<ZEL*>& arguments, std::vector<ZEL*>& partials, std::string& code) {
  std::vector<ZEL*> sums;
  while (arguments.size() > 2) {
    std::string sum = w.file.fresh("t");
    std::string one = w.file.fresh("p");
    // Only its derivative object is its own: its value is the call's.
    w.fn.names[sum] = ActiveRef{v, w.file.deriv(sum), w.fn.names[v].precision};
    s.out.decls += w.file.temporaryDeriv(sum, w.fn.names[v].precision) + "double " + one + "; ";
    code += " " + one + " = 1.0;";
    sums.push_back(s.trees.intrinsic(f.name, s.trees.val(sum), {arguments[0], arguments[1]}, {partials[0], partials[1]}));
    arguments.erase(arguments.begin(), arguments.begin() + 2);
    partials.erase(partials.begin(), partials.begin() + 2);
    arguments.insert(arguments.begin(), s.trees.val(sum));
    partials.insert(partials.begin(), s.trees.var(one));
  }
  return sums;
}

// f(u), f(u, v) or f(u, v, w) of <math.h> with an active argument
//   --> ad_cN = f(u, v, w); ad_pK = df/du; ...
//       #(INTRINSIC_T #(NAME_T f) #(VAL_T ad_cN) #(LIST_T #(VAL_T u) ... #(VAR_T ad_pK) ...))
// sinf(u), sinl(u): its value and partials in float or long double, the
// precision of the call.
Value intrinsic(FunctionWalk& w, StatementWork& s, const Node& e, const Intrinsic& f, const std::vector<Value>& args) {
  const Precision precision = e.precision;
  const std::string type = cTypeName(precision);
  std::vector<std::string> names(args.size());
  for (std::size_t i = 0; i < args.size(); ++i)
    if (args[i].active) names[i] = activeArgument(w, s, args[i], precisionOf(args[i]));
  std::vector<std::string> texts(args.size());
  for (std::size_t i = 0; i < args.size(); ++i) texts[i] = cValue(w, args[i], names[i]);
  std::string v = w.file.fresh("c");
  w.fn.names[v] = ActiveRef{v, w.file.deriv(v), precision};
  s.out.decls += type + " " + v + "; " + w.file.temporaryDeriv(v, precision);
  std::string call = e.decl->name + "(";
  for (std::size_t i = 0; i < texts.size(); ++i) call += (i ? ", " : "") + texts[i];
  call += ")";
  std::string code = v + " = " + call + ";";
  std::vector<ZEL*> arguments, partials;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (!args[i].active) continue;
    std::string p = w.file.fresh("p");
    s.out.decls += type + " " + p + "; ";
    code += " " + p + " = " + partialText(f, static_cast<int>(i), texts, v, precision) + ";";
    arguments.push_back(s.trees.val(names[i]));
    partials.push_back(s.trees.var(p));
  }
  std::vector<ZEL*> sums = partialSums(w, s, f, v, arguments, partials, code);
  s.out.text(code);
  for (ZEL* sum : sums) s.emit(w, sum);
  s.emit(w, s.trees.intrinsic(f.name, s.trees.val(v), arguments, partials));
  return activeVal(s, v, e);
}

}  // namespace

// f(args) with an active argument, f neither differentiated nor from
// <math.h>: refused, saying why f has no derivative and how to give it one.
[[noreturn]] void refuseActiveArgument(const FilePlan& file, const Node& call) {
  const Decl* callee = call.decl;
  if (!callee) refuse(call.location(), "a call through a pointer cannot take an active argument");
  const std::string& name = callee->name;
  if (callee->definedInMainFile)
    refuse(call.location(), "the function '" + name + "' cannot take an active argument: it is not differentiated, "
                                                        "since its signature has no double, float or long double");
  refuse(call.location(), "the function '" + name + "' is not known to the chain: it cannot take an active "
                                                      "argument; define it in this file, or declare its derivative "
                                                      "version '" + name + file.derivativeSuffix +
                                                      "' (see the C subset's calls)");
}

// A function of <math.h>'s name is the library's unless SOURCE defines it:
// a declaration of its own (`extern double fabs(double);`, `double
// fabs();`) still names the library's.
// sinf and sinl are sin's entry.
const Intrinsic* mathFunction(const Decl* callee) {
  return !callee || callee->definedInMainFile ? nullptr : findIntrinsic(callee->name);
}

LibraryCall libraryFunction(const Decl* callee) {
  return !callee || callee->definedInMainFile ? LibraryCall::Unknown : libraryCall(callee->name);
}

// g(args) of a differentiated g --> ad_cN = g_d(args, d_ad_cN); #(VAL_T ad_cN)
// f(args) of <math.h>           --> intrinsic, when an argument is active
// h(args) of another function   --> hoisted: ad_cN = h(args);
Value call(FunctionWalk& w, StatementWork& s, const Node& e) {
  const Decl* callee = e.decl;
  if (const Signature* sig = w.file.differentiatedSignature(callee)) {
    if (!sig->returnsDouble)
      refuse(e.location(), "the result of '" + sig->name + "' is not one of its outputs (--dependent), so an "
                           "active statement cannot use it");
    std::vector<std::string> adjoints;
    std::string args = callArguments(w, s, e, *sig, &adjoints);
    std::string v = w.file.fresh("c");
    const Precision result = sig->resultPrecision;
    w.fn.names[v] = ActiveRef{v, w.file.deriv(v), result};
    s.out.decls += std::string(cTypeName(result)) + " " + v + "; " + w.file.temporaryDeriv(v, result);
    if (w.file.reverse) {
      s.out.text(v + " = " + tapedCall(w, *sig, args, adjoints, w.file.deriv(v), e.location()));
      return activeVal(s, v, e);
    }
    s.out.text(v + " = " + sig->derivativeName + "(" + args + (args.empty() ? "" : ", ") + w.file.deriv(v) + ");");
    return activeVal(s, v, e);
  }
  const Intrinsic* f = mathFunction(callee);
  if (!f) {
    if (isPlainCall(w, e)) return hoistCall(w, s, e);
    if (scan(w, e, true, "an active statement")) refuseActiveArgument(w.file, e);
    return passive(e);
  }
  if (static_cast<int>(e.arguments) != f->arguments) return opaque(w, e);
  std::vector<Value> args;
  bool active = false;
  for (const Node* a = e.firstArgument(); a; a = a->next) {
    args.push_back(expression(w, s, *a));
    active = active || args.back().active;
  }
  if (!active) return passive(e);
  return intrinsic(w, s, e, *f, args);
}

// A call of a function that is neither differentiated nor from <math.h>
// (nor one of its flags and constants), through its name, with a value.
bool isPlainCall(FunctionWalk& w, const Node& call) {
  const Decl* callee = call.decl;
  if (!callee || w.file.differentiatedSignature(callee)) return false;
  if (mathFunction(callee) || libraryFunction(callee) == LibraryCall::FlagOrConstant) return false;
  return !call.isVoid;
}

// h(args) --> T ad_cN; ... ad_cN = h(args);  and the part reads ad_cN
Value hoistCall(FunctionWalk& w, StatementWork& s, const Node& call) {
  for (const Node* a = call.firstArgument(); a; a = a->next)
    if (scan(w, *a, false, "an argument")) refuseActiveArgument(w.file, call);
  w.file.notePassiveCallee(call.decl);
  std::string spelling = call.typeText;
  if (spelling.compare(0, 6, "const ") == 0) spelling.erase(0, 6);
  std::string v = w.file.fresh("c");
  s.out.decls += spelling + (spelling.back() == '*' ? "" : " ") + v + "; ";
  Range r = call.range();
  s.out.text(v + " = " + oneLine(w.source, r.begin, r.end) + ";");
  Value t = passive(call);
  t.cText = v;
  return t;
}

// an argument's C text: the active value's C lvalue, or the passive text,
// parenthesised unless it stands alone
std::string cValue(FunctionWalk& w, const Value& v, const std::string& activeName) {
  if (v.active) return w.fn.names[activeName].value;
  if (!v.cText.empty()) return v.cText;
  std::string text = textOf(w, *v.node);
  return standsAlone(text) ? text : "(" + text + ")";
}

// The arguments of a call of a derivative function, each active one
// followed by its derivative object, which adjoints lists in order:
//   passive p --> p   scalar x --> x, d_x   array a --> a, d_a   struct p --> p, d_p
//   member array p->y --> p->y, d_p->y
std::string callArguments(FunctionWalk& w, StatementWork& s, const Node& call, const Signature& callee,
                          std::vector<std::string>* adjoints) {
  std::string out;
  auto add = [&](const std::string& t) {
    if (!out.empty()) out += ", ";
    out += t;
  };
  auto addAdjoint = [&](const std::string& t) {
    add(t);
    if (adjoints) adjoints->push_back(t);
  };
  // A derivative another file supplies has no definition here.
  if (callee.definition) w.file.calledDifferentiated.insert(callee.definition->decl);
  std::size_t i = 0;
  for (const Node* arg = call.firstArgument(); arg && i < callee.params.size(); arg = arg->next, ++i) {
    const Param& p = callee.params[i];
    switch (p.kind) {
      case ParamKind::Passive: {
        if (scan(w, *arg, true, "an argument"))
          refuse(arg->location(), "an active value passed to the passive parameter '" + p.name + "' of '" +
                                      callee.name + "' is not supported");
        Range r = arg->range();
        add(oneLine(w.source, r.begin, r.end));
        break;
      }
      case ParamKind::Scalar: {
        Value v = expression(w, s, *arg);
        if (!v.active) v = activeNode(treeOf(w, s, v), *arg);  // its statement gives a zero derivative
        const ActiveRef& ref = w.fn.names[activeArgument(w, s, v, p.precision)];
        add(ref.value);
        addAdjoint(ref.deriv);
        break;
      }
      case ParamKind::Pointer: {
        if (isMemberPath(*arg)) {
          add(memberArrayArgument(w, *arg, p, callee));
          break;
        }
        const Node* n = stripParens(arg);
        if (n->kind == Kind::Name && w.passiveByAnalysis(n->decl))
          refuse(arg->location(), "the passive array '" + n->decl->name + "' (see --independent and --dependent) "
                                  "cannot be passed to the active parameter '" + p.name + "' of '" + callee.name + "'");
        // a, p, &a[k], a + k --> the address and its companion, d_a + (k) * ad_GRAD_MAX
        ActiveAddress address;
        if (!activeAddress(w, *arg, address))
          refuse(arg->location(), "an active array argument must be a double array or pointer, or an address "
                                  "into one (a, &a[k], a + k) (parameter '" + p.name + "' of '" + callee.name + "')");
        if (address.base && address.base->precision != p.precision)
          refuse(arg->location(), std::string("an array of ") + cTypeName(address.base->precision) +
                                      " passed to the parameter '" + p.name + "' of '" + callee.name +
                                      "', an array of " + cTypeName(p.precision));
        if (address.constPointee && !p.constPointee)
          refuse(arg->location(), "a const array passed to the non-const parameter '" + p.name + "' of '" +
                                      callee.name + "'");
        add(address.text);
        addAdjoint(address.companion);
        break;
      }
      case ParamKind::Struct:
        add(structArgument(w, *arg, p, callee));
        break;
    }
  }
  return out;
}

}  // namespace cfront
