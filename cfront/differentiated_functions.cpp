// What to differentiate (differentiated_functions.h).
#include "cfront/differentiated_functions.h"

#include <unordered_map>
#include <unordered_set>

#include "cfront/c_text.h"
#include "cfront/chain_failure.h"
#include "cfront/intrinsics.h"
#include "cfront/library_calls.h"

namespace cfront {
namespace {

// The prefix of derivative names: d_, unless some identifier of the file
// is d_ followed by another identifier of the file, by "return" or by a
// name that begins with ad_; then dd_, ddd_, ...
std::string choosePrefix(const std::string& source) {
  std::unordered_set<std::string> words = identifiersOf(source);
  for (std::string prefix = "d_";; prefix.insert(0, "d")) {
    bool clash = false;
    for (const std::string& w : words) {
      if (w.size() <= prefix.size() || w.compare(0, prefix.size(), prefix) != 0) continue;
      std::string rest = w.substr(prefix.size());
      if (rest == "return" || rest.compare(0, 3, "ad_") == 0 || words.count(rest)) {
        clash = true;
        break;
      }
    }
    if (!clash) return prefix;
  }
}

void checkReservedTop(const TopItem& c) {
  using K = TopItem::Kind;
  if (c.kind != K::Function && c.kind != K::Variable && c.kind != K::Typedef && c.kind != K::MacroDefinition &&
      c.kind != K::Struct && c.kind != K::Union && c.kind != K::Enum)
    return;
  const std::string& name = c.name;
  if (name.compare(0, 3, "ad_") == 0)
    refuse(c.offset, "the name '" + name + "' begins with ad_, which is reserved for the run-time library and the "
                        "generated names");
}

// "; a macro builds the name 'cm_enorm' from it: give --function cm_enorm"
// when NAME is part of the name of a function whose name the file does not
// write where it stands (a macro pastes it), else "".
std::string builtNameHint(const std::vector<Signature>& all, const std::string& name, const std::string& source) {
  for (const Signature& f : all) {
    std::size_t at = f.definition->offset;
    bool written = source.compare(at, f.name.size(), f.name) == 0;
    if (!written && f.name.find(name) != std::string::npos)
      return "; a macro builds the name '" + f.name + "' from it: give --function " + f.name;
  }
  return "";
}

// h(args) of a function SOURCE only declares, from a differentiated
// function, with `double h_d(...)` (h and the --suffix) declared in SOURCE
// or a header: the calls call h_d, which another file defines (and its prototype goes into
// the preamble when SOURCE declares it).
void noteSuppliedDerivatives(const TranslationUnit& unit, FilePlan& file) {
  std::unordered_map<std::string, const TopItem*> functions;
  for (const TopItem& c : unit.items())
    if (c.kind == TopItem::Kind::Function) functions.emplace(c.name, &c);
  for (std::size_t i = 0; i < file.signatures.size(); ++i) {
    for (const Decl* f : unit.callees(*file.signatures[i].definition)) {
      if (!f || f->definedInMainFile || file.supplied.count(f) || findIntrinsic(f->name) ||
          libraryCall(f->name) != LibraryCall::Unknown)
        continue;
      auto derivative = functions.find(f->name + file.derivativeSuffix);
      Signature sig;
      if (derivative == functions.end() || !suppliedSignature(*f, sig)) continue;
      sig.derivativeName = derivative->first;
      file.supplied.emplace(f, sig);
      if (derivative->second->decl) file.notePassiveCallee(derivative->second->decl);
    }
  }
}

// F calls a differentiated G: F may not name G_d itself, since a local or
// parameter of that name would hide the G_d that F_d calls.
void checkCalleeNames(const TranslationUnit& unit, const std::string& source, const FilePlan& file,
                      const Signature& f) {
  const Range r = f.definition->range;
  DeclSet checked;  // callees come with repeats
  for (const Decl* g : unit.callees(*f.definition)) {
    const Signature* callee = file.differentiatedSignature(g);
    if (!callee || !checked.insert(g).second) continue;
    const std::string name = callee->name + "_d";
    const std::size_t at = wordAt(source, r.begin, r.end, name);
    if (at != std::string::npos)
      refuse(at, "the name '" + name + "' in '" + f.name + "', which calls '" + callee->name +
                     "', is not supported: it would hide the derivative function '" + name + "' that " + f.name +
                     "_d calls");
  }
}

}  // namespace

bool chooseFunctions(const TranslationUnit& unit, const Options& options, const std::string& sourcePath,
                     FilePlan& file, std::ostream& errors) {
  const std::string& source = file.source;
  // The functions defined in the main file, in source order.
  std::vector<Signature> all;
  for (const TopItem& c : unit.items()) {
    if (!c.fromMainFile) continue;
    checkReservedTop(c);
    if (c.kind == TopItem::Kind::Function && c.isDefinition) all.push_back(readSignature(c, source));
  }
  std::vector<bool> chosen(all.size(), false);
  std::vector<std::size_t> work;
  if (options.functions.empty()) {
    // A static function joins as a callee: its derivative, static too,
    // could serve nothing else.
    for (std::size_t i = 0; i < all.size(); ++i)
      if (all[i].hasDoubles() && !all[i].isStatic) {
        chosen[i] = true;
        work.push_back(i);
      }
  } else {
    for (const std::string& name : options.functions) {
      std::size_t i = 0;
      while (i < all.size() && all[i].name != name) ++i;
      if (i == all.size()) {
        errors << sourcePath << ": error: no function '" << name << "' is defined in this file"
               << builtNameHint(all, name, source) << "\n";
        return false;
      }
      if (!all[i].hasDoubles())
        refuse(all[i].definition->offset, "the function '" + name + "' has no double parameter or result: "
                                                                       "there is nothing to differentiate");
      if (!chosen[i]) {
        chosen[i] = true;
        work.push_back(i);
      }
    }
  }
  // And every function of the file with doubles in its signature that
  // those call, to the end.
  DeclMap<std::size_t> byEntity;
  for (std::size_t i = 0; i < all.size(); ++i) byEntity[all[i].definition->decl] = i;
  while (!work.empty()) {
    std::size_t i = work.back();
    work.pop_back();
    for (const Decl* f : unit.callees(*all[i].definition)) {
      auto it = byEntity.find(f);
      if (it == byEntity.end()) continue;
      std::size_t j = it->second;
      if (chosen[j] || !all[j].hasDoubles()) continue;
      chosen[j] = true;
      work.push_back(j);
    }
  }
  file.derivPrefix = choosePrefix(source);
  // The names declared at file scope (headers included), which an F_d
  // must not meet.
  std::unordered_set<std::string> identifiers;
  for (const TopItem& c : unit.items()) {
    if (c.kind == TopItem::Kind::Include || c.kind == TopItem::Kind::MacroExpansion) continue;
    identifiers.insert(c.name);
    identifiers.insert(c.enumerators.begin(), c.enumerators.end());
  }
  for (std::size_t i = 0; i < all.size(); ++i) {
    if (!chosen[i]) continue;
    if (all[i].hasProblem) throw all[i].problem;
    all[i].derivativeName = all[i].name + versionSuffix(options);
    for (Param& p : all[i].params)
      if (p.kind == ParamKind::Struct) p.derivativeType = derivativeStructName(file.derivPrefix, *p.record);
    if (identifiers.count(all[i].derivativeName))
      refuse(all[i].definition->offset, "the name of the derivative function, '" + all[i].derivativeName +
                                              "', is already declared");
    file.differentiated.emplace(all[i].definition->decl, file.signatures.size());
    file.signatures.push_back(all[i]);
  }
  for (const Signature& f : file.signatures) checkCalleeNames(unit, source, file, f);
  file.derivativeSuffix = options.suffix;
  noteSuppliedDerivatives(unit, file);
  if (file.signatures.empty() && !options.allowEmpty) {
    errors << sourcePath << ": error: no function defined in this file that is not static has a double parameter "
                            "or result: there is nothing to differentiate (--allow-empty writes an output without "
                            "functions)\n";
    return false;
  }
  return true;
}

}  // namespace cfront
