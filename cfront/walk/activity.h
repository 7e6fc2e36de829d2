// Which variables of a function carry derivatives: its double and double
// pointer parameters and its local doubles and double arrays (float and
// long double ones alike), less those the activity analysis found passive
// (activity_analysis.h). A variable is known by its declaration; whether it is written (a scalar parameter
// then needs a copy of its seed) and whether anything reads it (else its
// derivative object is marked unused) are noted as the rules meet it.
#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

#include "cfront/c_ast/c_tree.h"
#include "cfront/plan.h"

namespace cfront {

// Struct: a struct with active members (struct_activity.h), a pointer to
// one or an array of them.
enum class VarKind { Scalar, Array, Pointer, Struct };

struct ActiveVar {
  std::string name;
  VarKind kind = VarKind::Scalar;
  bool param = false;
  bool constPointee = false;
  Precision precision = Precision::Double;  // its type's, and its derivative object's
  bool written = false;
  bool used = false;
  // The body reads its value (in an active statement, a condition, an
  // index) or hands it to a derivative function: F's outputs can then
  // depend on it.
  bool read = false;
  // Struct: its type; whether the value is a pointer to it or an array of
  // them (indirect); whether the derivative object is a pointer to the
  // derivative struct where the value is the struct itself (a parameter
  // passed by value).
  const Record* record = nullptr;
  bool indirect = false;
  bool derivPointer = false;
  // For locals: where "(void) d_v;" goes when nothing uses it, the
  // insertion at the end of the run of declarations that declares the
  // derivative object (its offset) and the text piece there.
  static constexpr std::size_t NONE = static_cast<std::size_t>(-1);
  std::size_t voidAt = NONE, piece = NONE;
};

struct FilePlan;

class ActiveVariables {
 public:
  ActiveVariables(const FilePlan& file, Function& fn) : file_(file), fn_(fn) {}

  // Declares the active variable of decl (checking its name at offset).
  ActiveVar& add(const Decl* decl, ActiveVar v, std::size_t offset);
  // The active variable a name refers to, or nullptr (a global, an
  // integer, a function).
  ActiveVar* of(const Node& name);
  ActiveVar* ofDecl(const Decl* decl);
  // The active variable whose value or element an expression names: x,
  // a[i], i[a], *p; nullptr for none.
  ActiveVar* baseOf(const Node& e);
  std::vector<ActiveVar>& all() { return vars_; }

  // The ZEL name of a scalar, and of an element of an array as written
  // ("a[i + 1]"), each entered in the function's names with its derivative.
  std::string valueName(ActiveVar& v);
  std::string elementName(ActiveVar& v, const std::string& index, std::size_t at);

 private:
  const FilePlan& file_;
  Function& fn_;
  std::vector<ActiveVar> vars_;
  DeclMap<std::size_t> byDecl_;
};

// A name of the file beginning with ad_ is refused: those are the run-time
// library's and the generated ones.
void checkReserved(const std::string& name, std::size_t at);

// Whether a name refers to a global (or extern) variable.
bool isGlobalVar(const Node& name);

}  // namespace cfront
