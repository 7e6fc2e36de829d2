// The derivative-code generator: a module and a tree walker at once.
//
// For every statement of its input, Adjoint builds one block that first
// brings the derivative object of the assigned variable up to date and then
// performs the statement. While one statement is reversed, the rules collect
// the pieces of its block in that statement's working state (work()), and
// reverse joins them; the options are set once and only read afterwards.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "block_thresholds.h"
#include "chains.h"
#include "command_line.h"
#include "generator_options.h"
#include "statement_source.h"
#include "statement_state.h"
#include "runtime/routine_contract.h"
#include <zel/module/module.h>
#include <zel/walker/tree_parser.h>

// The value expr2 gives an expression it does not know to be constant.
extern const double NOT_A_CONSTANT;

class Adjoint : public Module, public STreeParser {
 public:
  Adjoint(const char* inputName, const char* outputName);
  Adjoint();
  ~Adjoint() override;

  ZEL* process(ZEL* trees) override;

  // Streaming run of the whole program: the input is checked, the return
  // bindings written, and each statement's block written as soon as it is
  // made and then freed. Statements are reversed on ADJOINT_THREADS worker
  // threads (default: one per hardware thread); the output, standard output
  // and standard error are the same for every number of threads.
  // options: the bindings set over the input's, and --strict, which fails
  // the run (exit 1, after all of its messages) when a statement was left
  // out, the last tree was cut off, or a warning was given.
  void run(const RunOptions& options);
  void run() { run(RunOptions()); }
  // The place of statement i of the run (the input file as a whole unless
  // the messages are located).
  zel::Place statementPlace(size_t i) const;
  // Options and declarations from the bindings: the first half of process.
  void prepare();
  // The block of one statement, with its VARS_A, or null when the rules
  // rejected it; frees the statement.
  ZEL* reverseStatement(ZEL* tree);
  // Takes the options and the declared types of a prepared generator.
  void copyOptions(const Adjoint& prepared);

  // Rules; each takes the cursor and the result slot of the walker.
  void reverse(PCCTS_AST** root, PCCTS_AST** result);
  void expr(PCCTS_AST** root, PCCTS_AST** result, ZEL* adj);
  void stmt_list2(PCCTS_AST** root, PCCTS_AST** result);
  void stmt2(PCCTS_AST** root, PCCTS_AST** result);
  double expr2(PCCTS_AST** root, PCCTS_AST** result);
  // The pass over the statements of source, into out (stmt_list2 reads a
  // caller's block); simplifySweepBlock passes over the sweep's own block
  // (a SweepSource) and returns the simplified STMTS_T.
  void passOver(StatementSource& source, ZEL* out);
  ZEL* simplifySweepBlock(ZEL* block);

  // Definition chains of the simplification pass.
  void addChain(Chain* chain);
  Definition searchChain(ZEL* node);
  int isDeadDefinition(ZEL* stmt);
  void elim(ZEL* stmt, ZEL* parent, ZEL* previous);
  // elim over the unlinked statements of list, in order, where null marks
  // a statement removed already; links the survivors and returns the first.
  ZEL* elimListed(StatementList& list);
  // The early removal of a superseded dead definition (chains.cpp).
  void retire(Chain* superseded);
  void releaseAtEnd(ZEL* expr, int at);
  void removeSettledCopy(size_t at);
  bool readsUnassigned(ZEL* copy);
  // A read of a temporary while its noted initialisation is the one in
  // force (PassState::initialisedValue).
  ZEL* initialisedValue(ZEL* node);
  void elimExpr(ZEL* expr);
  void rename(ZEL* node);

  ZEL* allocAdjoint(double value);
  // NAME_T{NAME_A=the routine's name}, for a call of the routine.
  ZEL* getAssembleFuncName(ad_adj::Routine routine);

  // The working state of the statement being reversed; the rules keep
  // everything that belongs to one statement there.
  StatementState& work() { return *work_; }
  // Makes state the working state, and its list the one getVar records in.
  void setWork(StatementState* state);
  // Gives the rules a fresh working state of this object's own.
  void resetStatementState();

  // Set once by prepare, read only afterwards.
  GeneratorOptions options;

 private:
  void readOptions();
  void declareAll();
  void placeStatements(const std::vector<TreeSpan>& spans);
  void reportCutOffTree(const zel::Place& place);
  void failOnProblems();
  bool runParallel(const std::vector<TreeSpan>& spans, zel::ThreadTeam& team);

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

  // How the pass takes what it keeps of a node: through the source of the
  // statements it reads (statement_source.h).
  ZEL* node(ZEL* n) { return source_->keepNode(n); }
  ZEL* tree(ZEL* n) { return source_->keepTree(n); }
  void drop(PCCTS_AST* list) { source_->drop(list); }

  // expr2's actions.
  double reference(ZEL* copy, PCCTS_AST** result);
  double fold(ZEL* op, PCCTS_AST** result);
  void simplifyEach(PCCTS_AST* first, ZEL* last);

  std::vector<zel::Place> places_;  // of the statements, for located messages
  std::unique_ptr<StatementState> ownWork_;
  StatementState* work_ = nullptr;
  // The source of the statements the pass reads; outside a pass, one that
  // keeps copies, for rules used on their own.
  BlockSource noSource_;
  StatementSource* source_ = &noSource_;
};

// A new CALL_T node of the routine named by nameNode (copied) with args.
ZEL* newCallNode(ZEL* nameNode, ZEL* args);

// Shorthands for the node operations the rules use most.
inline ZEL* shallow(PCCTS_AST* n) { return static_cast<ZEL*>(n->shallowCopy()); }
inline ZEL* deep(PCCTS_AST* n) { return static_cast<ZEL*>(n->deepCopy()); }
// The derivative reference of a value node: its copy typed DERIV_T and named "adj".
ZEL* derivativeOf(ZEL* value);
