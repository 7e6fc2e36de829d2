// An interpreter for the blocks the generator writes, used to check them.
//
// A block is a STMTS_T tree of assignments, gradient-assembly calls and
// inline loops over the gradient's components. The evaluator runs it on a
// ProgramState, holding the block's temporaries (!!loc_*, !!adj_*, !!i_*)
// on the side. It is strict on purpose, so that generated code that would
// not compile or would read garbage fails the check instead of producing a
// number: a temporary that the block's VARS_A list does not declare, a
// temporary read before the block assigns it, a whole derivative vector
// used as a number, an unknown routine, a routine the run-time library does
// not have for the bindings' GRAD_MAX_ARITY, a wrong argument count or an
// inline loop that does not run over the whole length of the derivative
// objects are all EvaluationErrors.
#pragma once

#include <climits>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <zel/tree/node.h>
#include "program_state.h"
#include "runtime/routine_contract.h"

namespace zelcheck {

class BlockEvaluator {
 public:
  explicit BlockEvaluator(ProgramState& state) : state_(state) {}

  // The passive temporaries of the block's statement (inputTemporaries):
  // the block may read them, as inputs held in the state, without listing
  // them in VARS_A.
  void allowInputs(const std::vector<std::string>& names) { inputs_ = names; }

  // The library's contract: ad_adj_axpy_K exists for K from 0 to maxArity
  // (GRAD_MAX_ARITY; -1 when absent, so only ad_adj_axpy_n and
  // ad_adj_axpy_copy); arityText says where that bound comes from. By
  // default every K is taken.
  void setMaxArity(int maxArity, const std::string& arityText) {
    maxArity_ = maxArity;
    arityText_ = arityText;
  }

  // Runs one generated block; throws EvaluationError when it cannot.
  void run(ZEL* block);

  // The two halves of run, for running one block on many states: reading
  // the block's VARS_A list once, then running it as often as needed.
  void declare(ZEL* block);
  void execute(ZEL* block);

  // The variables whose values or derivative objects the last run wrote to,
  // as far as it went.
  const std::unordered_set<std::string>& writtenValues() const { return writtenValues_; }
  const std::unordered_set<std::string>& writtenDerivatives() const { return writtenDerivatives_; }

 private:
  void statements(ZEL* first);
  void statement(ZEL* stmt);
  void assignment(ZEL* stmt);
  void assemblyCall(ZEL* stmt);
  void loop(ZEL* stmt);

  double value(ZEL* expr);
  double binary(ZEL* op);
  double functionCall(ZEL* call);
  double element(ZEL* array);

  // The routine a name spells, if the library has it for maxArity.
  ad_adj::Routine routineOf(const std::string& name);

  // Temporaries, by name, checked against VARS_A.
  const std::string& temporaryName(ZEL* loc);
  double readTemporary(ZEL* loc);

  // Derivative references: DERIV_T{NAME_A=adj}(VAR_T x [, LIST_T(index)]).
  std::vector<double>& wholeDerivative(ZEL* deriv, bool written);
  double& derivativeComponent(ZEL* deriv, bool written);
  std::vector<double>& derivativeVector(ZEL* deriv, bool written);
  double& variable(ZEL* val, bool written);

  ProgramState& state_;
  std::unordered_set<std::string> declared_;
  std::vector<std::string> inputs_;  // sorted
  // The temporaries by name; one holds a value in the current run when its
  // run number is run_ (they are kept from run to run, so that running a
  // block again takes no memory).
  struct Temporary {
    double value = 0.0;
    unsigned run = 0;
  };
  double& assignTemporary(const std::string& name);
  std::unordered_map<std::string, Temporary> temporaries_;
  unsigned run_ = 0;
  std::unordered_set<std::string> writtenValues_;
  std::unordered_set<std::string> writtenDerivatives_;
  std::vector<double> sum_;  // the assembly calls' accumulator
  int maxArity_ = INT_MAX;
  std::string arityText_;
};

// The text of a node's attribute, or null: the same as getAttr, read
// straight from the node's list (attribute names are unique on a node)
// without building a search key, since the checks read names at every
// point.
const char* attrText(ZEL* node, const char* name);

// Every top-level tree of a text in the tree text form, in order.
std::vector<ZEL*> readAllTrees(const std::string& text);

// One tree in the text form, for messages.
std::string treeText(ZEL* tree);

// The start of a tree's text form, for one-line messages.
std::string briefText(ZEL* tree);

}  // namespace zelcheck
