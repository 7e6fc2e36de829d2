// The activity analysis (activity_analysis.h). The body's assignments,
// initialisations, returns and calls make a graph of how values flow from
// variable to variable; varied is what the independents reach along it,
// useful what reaches the dependents. The graph holds the flows of every
// path through the body at once, so a loop needs no iteration of its own:
// reachability is the fixed point, found in time linear in the size of the
// body. Conditions make no flow: a branch taken on a value carries no
// derivative of it.
#include "cfront/walk/activity_analysis.h"

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

#include "cfront/c_ast/operator_text.h"
#include "cfront/chain_failure.h"

namespace cfront {
namespace {

// The node of the function's result, which a return flows into.
const Decl RESULT{};

// Values flow along the edges, from a variable read to a variable written.
class FlowGraph {
 public:
  void flow(const Decl* from, const Decl* to) {
    const std::size_t a = id(from), b = id(to);
    if (a == b) return;
    out_[a].push_back(b);
    in_[b].push_back(a);
    written_.insert(to);
  }
  bool written(const Decl* d) const { return written_.count(d) != 0; }
  // Makes d a node, with or without edges.
  void add(const Decl* d) { id(d); }
  // What the starts, all nodes, reach along the edges (forward) or against
  // them.
  std::vector<bool> reached(const std::vector<const Decl*>& starts, bool forward) {
    std::vector<bool> seen(decls_.size(), false);
    std::vector<std::size_t> work;
    for (const Decl* d : starts) {
      const std::size_t i = id(d);
      if (!seen[i]) work.push_back(i);
      seen[i] = true;
    }
    while (!work.empty()) {
      const std::size_t i = work.back();
      work.pop_back();
      for (std::size_t j : forward ? out_[i] : in_[i])
        if (!seen[j]) {
          seen[j] = true;
          work.push_back(j);
        }
    }
    return seen;
  }
  const std::vector<const Decl*>& decls() const { return decls_; }

 private:
  std::size_t id(const Decl* d) {
    auto it = ids_.emplace(d, decls_.size());
    if (it.second) {
      decls_.push_back(d);
      out_.emplace_back();
      in_.emplace_back();
    }
    return it.first->second;
  }
  DeclMap<std::size_t> ids_;
  std::vector<const Decl*> decls_;
  std::vector<std::vector<std::size_t>> out_, in_;
  DeclSet written_;
};

// A parameter or a local variable of the function: what can carry a
// derivative.
bool isLocal(const Decl* d) {
  return d && (d->kind == Decl::Kind::Parameter || (d->kind == Decl::Kind::Variable && !d->hasLinkage));
}

// The variables an expression reads, each once or more (sizeof reads none).
void namesIn(const Node& e, std::vector<const Decl*>& out) {
  std::vector<const Node*> work{&e};
  while (!work.empty()) {
    const Node* n = work.back();
    work.pop_back();
    if (n->kind == Kind::SizeOf) continue;
    if (n->kind == Kind::Name && isLocal(n->decl)) out.push_back(n->decl);
    for (const Node* k = n->first; k; k = k->next) work.push_back(k);
  }
}

// The variable an lvalue writes: x, a[i], i[a], *p, s.m, p->m, through
// parentheses and casts, or whose address an argument is (&s, &a[i]); null
// for none.
const Decl* written(const Node& e) {
  const Node* n = &e;
  for (;;) {
    switch (n->kind) {
      case Kind::Paren:
      case Kind::Implicit:
      case Kind::Cast:
      case Kind::Member:
        if (!n->first) return nullptr;
        n = n->first;
        break;
      case Kind::Unary:  // *p, and &x handed to a function that may write x
        if ((n->opText() != "*" && n->opText() != "&") || !n->first) return nullptr;
        n = n->first;
        break;
      case Kind::Index:
        if (n->childCount != 2) return nullptr;
        n = n->first->addressable ? n->first : n->last;
        break;
      case Kind::Name:
        return isLocal(n->decl) ? n->decl : nullptr;
      default:
        return nullptr;
    }
  }
}

bool isPointer(TypeClass t) {
  return t == TypeClass::PointerToDouble || t == TypeClass::PointerToFloat || t == TypeClass::PointerToPointer;
}

// Every variable value reads flows into target; a pointer written with an
// address also flows back, since what is written through it is written to
// the array it points into.
void flowInto(FlowGraph& g, const Decl* target, const Node& value, bool pointer) {
  if (!target) return;
  std::vector<const Decl*> sources;
  namesIn(value, sources);
  for (const Decl* s : sources) {
    g.flow(s, target);
    if (pointer) g.flow(target, s);
  }
}

// f(args): each array argument may be written from every argument.
void callFlows(FlowGraph& g, const Node& call) {
  std::vector<const Decl*> sources;
  for (const Node* a = call.firstArgument(); a; a = a->next) namesIn(*a, sources);
  for (const Node* a = call.firstArgument(); a; a = a->next)
    if (a->addressable)
      if (const Decl* target = written(*a))
        for (const Decl* s : sources) g.flow(s, target);
}

// The flows of one statement's tree: x = e, x op= e, T x = e, return e and
// calls, wherever they stand in it.
void addFlows(FlowGraph& g, const Node& s) {
  std::vector<const Node*> work{&s};
  while (!work.empty()) {
    const Node* n = work.back();
    work.pop_back();
    if ((n->kind == Kind::Binary && n->childCount == 2 && isAssignment(n->opText())) ||
        (n->kind == Kind::CompoundAssign && n->childCount == 2)) {
      flowInto(g, written(*n->first), *n->last, isPointer(n->first->type));
    } else if (n->kind == Kind::Variable && n->init()) {
      flowInto(g, n->decl, *n->init(), isPointer(n->declaredType));
    } else if (n->kind == Kind::Return && n->first) {
      flowInto(g, &RESULT, *n->first, false);
    } else if (n->kind == Kind::Call) {
      callFlows(g, *n);
    }
    for (const Node* k = n->first; k; k = k->next) work.push_back(k);
  }
}

const Param* paramNamed(const Signature& sig, const std::string& name) {
  for (const Param& p : sig.params)
    if (p.name == name) return &p;
  return nullptr;
}

// The independents named: floating-point parameters.
std::vector<const Decl*> independents(const Signature& sig, const ActivityLists& lists) {
  std::vector<const Decl*> out;
  if (!lists.independentsGiven) {
    for (const Param& p : sig.params)
      if (p.kind != ParamKind::Passive) out.push_back(p.decl);
    return out;
  }
  const std::size_t at = sig.definition->offset;
  for (const std::string& name : lists.independents) {
    const Param* p = paramNamed(sig, name);
    if (!p)
      refuse(at, "--independent names '" + name + "', which is not a parameter of '" + sig.name + "'");
    if (p->kind == ParamKind::Passive)
      refuse(at, "--independent names '" + name + "', which is not a double parameter of '" + sig.name +
                     "' (an input must be a double or an array of doubles)");
    out.push_back(p->decl);
  }
  return out;
}

// An array of doubles the function may write, or a struct with double
// members it reaches through a pointer.
bool mayBeOutput(const Param& p) {
  return (p.kind == ParamKind::Pointer && !p.constPointee) || (p.kind == ParamKind::Struct && !p.byValue);
}

// The dependents named: outputs the function may write, and its result as
// "return"; by default every one of those it writes.
std::vector<const Decl*> dependents(const Signature& sig, const ActivityLists& lists, const FlowGraph& g) {
  std::vector<const Decl*> out;
  if (!lists.dependentsGiven) {
    for (const Param& p : sig.params)
      if (mayBeOutput(p) && g.written(p.decl)) out.push_back(p.decl);
    if (sig.returnsDouble) out.push_back(&RESULT);
    return out;
  }
  const std::size_t at = sig.definition->offset;
  for (const std::string& name : lists.dependents) {
    if (name == "return") {
      if (!sig.returnsDouble)
        refuse(at, "--dependent names 'return', but '" + sig.name + "' returns no double");
      out.push_back(&RESULT);
      continue;
    }
    const Param* p = paramNamed(sig, name);
    if (!p)
      refuse(at, "--dependent names '" + name + "', which is not a parameter of '" + sig.name +
                     "' (its result is 'return')");
    if (!mayBeOutput(*p))
      refuse(at, "--dependent names '" + name + "', which is not an output of '" + sig.name +
                     "' (an output is an array of doubles it may write, or 'return')");
    out.push_back(p->decl);
  }
  return out;
}

}  // namespace

DeclSet analyseActivity(Signature& sig, StatementReader body, const ActivityLists& lists) {
  FlowGraph g;
  std::vector<const Decl*> in = independents(sig, lists);
  for (std::size_t i = 0; i < body.size(); ++i) addFlows(g, body.statement(i));
  std::vector<const Decl*> out = dependents(sig, lists, g);
  for (const Decl* d : in) g.add(d);
  for (const Decl* d : out) g.add(d);
  std::vector<bool> varied = g.reached(in, true);
  std::vector<bool> useful = g.reached(out, false);
  DeclSet active;
  bool depends = false;
  const std::vector<const Decl*>& decls = g.decls();
  for (std::size_t i = 0; i < decls.size(); ++i) {
    if (!varied[i] || !useful[i]) continue;
    active.insert(decls[i]);
    depends = true;
  }
  if (!depends)
    refuse(sig.definition->offset, "no output of '" + sig.name + "' depends on an input (--independent, "
                                   "--dependent): its derivatives would all be 0");
  for (Param& p : sig.params)
    if (!active.count(p.decl)) p.kind = ParamKind::Passive;
  if (!active.count(&RESULT)) sig.returnsDouble = false;
  active.erase(&RESULT);
  return active;
}

}  // namespace cfront
