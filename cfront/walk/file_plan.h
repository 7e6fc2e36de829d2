// What to differentiate, and what the walks of all functions of a file
// share: the functions differentiated in this run with their signatures,
// the passive functions and global variables the bodies use (for the
// preamble), the prefix of derivative names, the numbering of the ad_
// temporaries and the ZEL statements made so far.
#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "cfront/c_ast/c_tree.h"
#include "cfront/signature.h"

namespace cfront {

struct FilePlan {
  const std::string& source;
  std::string derivPrefix = "d_";
  // Reverse mode: derivative objects are adjoints, x_b, declared at the top
  // of F_b's body; the walks refuse what F_b does not handle yet.
  bool reverse = false;
  // The functions differentiated in this run, and each one's index in
  // signatures.
  std::vector<Signature> signatures;
  DeclMap<std::size_t> differentiated;
  // Functions SOURCE calls but does not define whose derivative version
  // (h_d) is declared, in SOURCE or a header: their calls call it as they
  // would call a differentiated function's.
  DeclMap<Signature> supplied;
  std::string derivativeSuffix = "_d";  // F_d is F and this (--suffix)
  std::vector<std::string>& statements;
  std::vector<std::size_t>& statementOffsets;  // Plan::statementOffsets
  // The parsed file, for what the trees do not say (a macro's definition);
  // null for hand-built trees.
  const TranslationUnit* unit = nullptr;
  unsigned counter = 0;  // numbers the ad_ temporaries of the whole file
  // Passive functions and global variables the bodies use, each once.
  std::vector<const Decl*> passiveCallees;
  std::vector<const Decl*> globalsUsed;
  // The parts of the file the preprocessor skipped, in file order.
  std::vector<Range> skipped;
  // The differentiated functions that another one calls.
  DeclSet calledDifferentiated;
  // Of each function given --independent or --dependent, by its entity:
  // its active variables, which the activity analysis found. Every other
  // variable of it is passive; a function not here has every double
  // active.
  DeclMap<DeclSet> analysed;
  // For each pointer parameter of the functions walked so far, by its
  // declaration: how many elements from the first its function writes for
  // sure before anything can read them (walk/first_writes.h).
  DeclMap<std::size_t> writtenFirst;
  // The structs whose derivative structs the output defines, each after
  // those of its members.
  std::vector<const Record*> derivativeStructs;

  FilePlan(const std::string& text, std::vector<std::string>& out, std::vector<std::size_t>& offsets)
      : source(text), statements(out), statementOffsets(offsets) {}
  const Signature* differentiatedSignature(const Decl* function) const;
  void notePassiveCallee(const Decl* function);
  void noteGlobal(const Decl* variable);
  // Notes an active struct's derivative struct, its members' first.
  void noteDerivativeStruct(const Record& record);

  // The names the walks give: F's derivative object d_x (the adjoint x_b in
  // reverse mode), the temporary ad_t3 of a kind ("t", "c", "p", "r"), the
  // seed ad_seed_x of a written parameter, the derivative of the result
  // d_return (the seed of the result, ret_b, in reverse mode).
  std::string deriv(const std::string& name) const { return reverse ? name + "_b" : derivPrefix + name; }
  std::string fresh(const char* kind) { return std::string("ad_") + kind + std::to_string(counter++); }
  static std::string seedName(const std::string& name) { return "ad_seed_" + name; }
  std::string returnName() const { return reverse ? "ret_b" : deriv("return"); }
  // The declaration of the derivative object of a temporary, in forward
  // mode, of the temporary's type; none in reverse mode, where the adjoints
  // are declared at the top.
  std::string temporaryDeriv(const std::string& name, Precision precision = Precision::Double) const {
    return reverse ? "" : std::string(cTypeName(precision)) + " " + deriv(name) + "[ad_GRAD_MAX]; ";
  }

  // Appends a ZEL statement; its index.
  std::size_t addStatement(std::string zel, std::size_t at);

 private:
  DeclSet passiveSeen_, globalSeen_;
  std::unordered_set<const Record*, ByPlace> structSeen_;
};

}  // namespace cfront
