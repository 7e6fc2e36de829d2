// The active variables of a function (activity.h).
#include "cfront/walk/activity.h"

#include <utility>

#include <zel/object/attributes.h>

#include "cfront/chain_failure.h"
#include "cfront/c_text.h"
#include "cfront/walk/file_plan.h"
#include "cfront/walk/zel_trees.h"

namespace cfront {
namespace {

// Keeps the active variables of one function and the names under which its expressions refer to
// them. ActiveVariables::add registers a variable under its declaration, and the lookups lead from
// a tree node back to that entry. valueName and elementName then mark it used and record in
// fn_.names, once per name, the value's text with its derivative's text and precision.
std::string parenthesised(const std::string& text) {
  if (isIdentifier(text) || isNumber(text)) return text;
  return "(" + text + ")";
}

}  // namespace

void checkReserved(const std::string& name, std::size_t at) {
  if (name.compare(0, 3, "ad_") == 0)
    refuse(at, "the name '" + name + "' begins with ad_, which is reserved for the run-time library and the "
               "generated names");
}

bool isGlobalVar(const Node& name) {
  return name.decl && name.decl->kind == Decl::Kind::Variable && name.decl->hasLinkage;
}

ActiveVar& ActiveVariables::add(const Decl* decl, ActiveVar v, std::size_t offset) {
  checkReserved(v.name, offset);
  vars_.push_back(std::move(v));
  // The map holds an index into vars_, not a pointer, so it stays valid when vars_ grows.
  byDecl_[decl] = vars_.size() - 1;
  return vars_.back();
}

ActiveVar* ActiveVariables::ofDecl(const Decl* decl) {
  auto it = byDecl_.find(decl);
  return it == byDecl_.end() ? nullptr : &vars_[it->second];
}

ActiveVar* ActiveVariables::of(const Node& name) {
  const Decl* d = name.decl;
  if (!d || (d->kind != Decl::Kind::Parameter && d->kind != Decl::Kind::Variable)) return nullptr;
  // A variable with linkage is turned away before the lookup, so only parameters and variables
  // without linkage can be found.
  if (!d->fromMainFile || (d->kind != Decl::Kind::Parameter && d->hasLinkage)) return nullptr;
  return ofDecl(d);
}

ActiveVar* ActiveVariables::baseOf(const Node& e) {
  const Node* n = stripParens(&e);
  // C allows both a[i] and i[a], so the addressable operand is taken as the base. An expression
  // such as *(p + 1) ends in nullptr, because what remains is not a plain name.
  if (n->kind == Kind::Index && n->childCount == 2) n = n->first->addressable ? n->first : n->last;
  else if (n->kind == Kind::Unary && n->childCount == 1 && n->opText() == "*") n = n->first;
  n = stripParens(n);
  return n->kind == Kind::Name ? of(*n) : nullptr;
}

std::string ActiveVariables::valueName(ActiveVar& v) {
  v.used = true;
  if (fn_.names.find(v.name) == fn_.names.end())
    fn_.names.emplace(v.name, ActiveRef{v.name, file_.deriv(v.name), v.precision});
  return v.name;
}

std::string ActiveVariables::elementName(ActiveVar& v, const std::string& index, std::size_t at) {
  v.used = true;
  std::string name = v.name + "[" + index + "]";
  checkAttributeText(name, at);
  checkAttributeLength(NAME_A, name, at);
  auto it = fn_.names.find(name);
  if (it == fn_.names.end()) {
    std::string d = file_.deriv(v.name);
    // With d_a as the derivative of a, index "i + 1" gives "(d_a + (i + 1) * ad_GRAD_MAX)";
    // without the inner parentheses only the 1 would be multiplied. Each element owns ad_GRAD_MAX
    // consecutive entries, so element 0 is d_a itself.
    std::string ref = index == "0" ? d : "(" + d + " + " + parenthesised(index) + " * ad_GRAD_MAX)";
    fn_.names.emplace(name, ActiveRef{name, ref, v.precision});
  }
  return name;
}

}  // namespace cfront
