// The derivative-code generator: a module and a tree walker at once.
//
// For every statement of its input, Adjoint builds one block that first
// brings the derivative object of the assigned variable up to date and then
// performs the statement. While one statement is reversed, the rules collect
// the pieces of its block in the working state below; reverse joins them.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "chains.h"
#include <zel/module.h>
#include <zel/tree_parser.h>

// The value expr2 gives an expression it does not know to be constant.
extern const double NOT_A_CONSTANT;

class Adjoint : public Module, public STreeParser {
 public:
  Adjoint(const char* inputName, const char* outputName);
  Adjoint();
  ~Adjoint() override;

  ZEL* process(ZEL* trees) override;

  // Rules; each takes the cursor and the result slot of the walker.
  void reverse(PCCTS_AST** root, PCCTS_AST** result);
  void expr(PCCTS_AST** root, PCCTS_AST** result, ZEL* adj);
  void stmt_list2(PCCTS_AST** root, PCCTS_AST** result);
  void stmt2(PCCTS_AST** root, PCCTS_AST** result);
  double expr2(PCCTS_AST** root, PCCTS_AST** result);

  // Definition chains of the simplification pass.
  void addChain(Chain* chain);
  Chain* searchChain(ZEL* node);
  int isDeadDefinition(ZEL* stmt);
  void elim(ZEL* stmt, ZEL* parent, ZEL* previous);
  void elimExpr(ZEL* expr);
  void rename(ZEL* node);

  ZEL* allocAdjoint(double value);
  ZEL* getAssembleFuncName(int arity);

  // Clears the per-statement working state before a statement is reversed.
  void resetStatementState();

  // Working state of the current statement.
  ZEL* saveStmts = nullptr;
  ZEL* adjInitStmts = nullptr;
  ZEL* partialStmts = nullptr;
  ZEL* assembleArgs = nullptr;
  ZEL* assembleStmt = nullptr;
  int numTerms = 0;
  int locCount = 0;
  int adjCount = 0;

  // Options, set once by process.
  int noOptimize = 0;
  int inlineGrad = 0;
  int generateMPI = 0;
  ZELString gradMaxName;
  int maxArity = -1;

  // State of one simplification pass.
  std::unique_ptr<ChainTable> liveChains;
  std::unique_ptr<std::unordered_map<std::string, std::string>> renameMap;

 private:
  void readOptions();
  void declareAll();
  void startPass();

  // reverse's three forms and its trial match.
  bool isCopyForm(ZEL* stmt);
  ZEL* copyForm(ZEL* stmt);
  ZEL* generalForm(ZEL* stmt);
  ZEL* intrinsicForm(ZEL* stmt);
  ZEL* assembleStatement(ZEL* y);
  ZEL* inlineLoop(ZEL* body);
  ZEL* indexed(ZEL* deriv);

  // expr's alternatives.
  ZEL* operatorRule(ZEL* op, ZEL* adj);
  ZEL* activeVariable(ZEL* v, ZEL* adj);
  void addPartial(ZEL* adjOperand, ZEL* partial, ZEL* adj);

  // stmt2's loop alternative.
  ZEL* loop(ZEL* n);
  ZEL* loopStatement(ZEL* stmt);

  // expr2's actions.
  double reference(ZEL* copy, PCCTS_AST** result);
  double fold(ZEL* op, PCCTS_AST** result);
  void simplifyEach(PCCTS_AST* first, ZEL* last);

  // Ends of the statement chains, for appending in constant time.
  ZEL* saveTail_ = nullptr;
  ZEL* adjInitTail_ = nullptr;
  ZEL* partialTail_ = nullptr;
  ZEL* argsTail_ = nullptr;

  // Chains of the current pass; hooks of its statements point into them.
  std::vector<std::unique_ptr<Chain>> passChains_;
  // Name of the index of the inline loop the current pass met (empty if none).
  std::string loopIndex_;
  // Set while the pass simplifies the inline loop's body, whose derivative
  // references keep their component index.
  bool inLoopBody_ = false;
};

// A new CALL_T node of the routine named by nameNode (copied) with args.
ZEL* newCallNode(ZEL* nameNode, ZEL* args);

// Shorthands for the node operations the rules use most.
inline ZEL* shallow(PCCTS_AST* n) { return static_cast<ZEL*>(n->shallowCopy()); }
inline ZEL* deep(PCCTS_AST* n) { return static_cast<ZEL*>(n->deepCopy()); }
// The derivative reference of a value node: its copy typed DERIV_T and named "adj".
ZEL* derivativeOf(ZEL* value);
