// The rules that turn a function body into ZEL statements and edits, and
// the state they receive: what belongs to the function (FunctionWalk) and
// what belongs to the one statement being replaced (StatementWork). Each
// family of rules is in a file of its own: statements.cpp, expressions.cpp,
// calls.cpp, condition_assignment.cpp, passive_check.cpp, skipped_code.cpp,
// leaf_text.cpp, reverse_mode.cpp, struct_members.cpp, and the pointers'
// pointers.cpp, pointer_targets.cpp and work_arrays.cpp; function_walk.cpp
// runs them, and first_writes.cpp follows what the statements write first.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "cfront/c_ast/c_tree.h"
#include "cfront/intrinsics.h"
#include "cfront/library_calls.h"
#include "cfront/plan.h"
#include "cfront/signature.h"
#include "cfront/walk/activity.h"
#include "cfront/walk/edit_list.h"
#include "cfront/walk/file_plan.h"
#include "cfront/walk/first_writes.h"
#include "cfront/walk/replacement.h"
#include "cfront/walk/zel_trees.h"

namespace cfront {

// A local pointer to double: where it points, known at its first
// assignment with a target in the order of the file (a null pointer or no
// initialiser says nothing yet), and the pieces of the edits that declare
// and allocate its companion, d_p.
struct LocalPointer {
  enum class Target { None, Active, Passive };
  Target target = Target::None;
  std::string name;
  bool constPointee = false;
  const Decl* decl = nullptr;
  std::size_t id = 0;  // its number among the function's local pointers
  std::size_t edit = 0, piece = 0;  // the companion's declaration
  // The size in bytes of its companion's latest allocation (C text).
  std::string allocationBytes;
  // The body compares it with a null pointer (!w, w == NULL, if (w)).
  bool tested = false;
  // The pieces (edit, piece) that update the companion at its moves.
  std::vector<std::pair<std::size_t, std::size_t>> updates;
};

// What belongs to one function's walk.
struct FunctionWalk {
  FilePlan& file;
  const std::string& source;
  const Signature& sig;
  Function& fn;
  ActiveVariables vars;
  EditList edits;
  std::size_t statementAt = 0;  // where the C statement being walked begins
  bool returnUsed = false;  // a return of a double was met
  std::string returnValue;  // its temporary, ad_rN (in F_b, of every return)
  // F_b: the statement of the body being walked; the active locals of the
  // blocks open around the walk.
  const Node* topStatement = nullptr;
  std::vector<std::string> localsInScope;
  // F_b: the adjoints of its locals that its records point to, which live
  // on the tape (its local arrays', its calls' discarded results'), each
  // with its number of elements; the names of the others that its calls
  // pass, which do too; the ways back of its calls, cases of its way back.
  struct LocalAdjoint {
    std::string name, elements;
  };
  std::vector<LocalAdjoint> localAdjoints;
  std::unordered_set<std::string> passedAdjoints;
  std::string callWaysBack;
  // The static const doubles and tables the body declares: constants, read
  // as passive parts.
  DeclSet constantTables;
  // The active variables the activity analysis found (--independent,
  // --dependent); null when every double is active.
  const DeclSet* analysedActive = nullptr;
  // The locals whose derivative objects may not need their zeroing.
  PendingZeroing zeroing;
  // The frees of the derivative objects of the outermost block's local
  // arrays declared so far, which every way out of the function runs.
  std::vector<std::string> localFrees;
  // The run of declarations being walked (declarations one after another
  // in a block): the blocks of their initialisers and the "(void) d_v;" of
  // their derivative objects wait for its end, an insertion there, so that
  // no declaration follows a statement where the source had none.
  struct DeclarationRun {
    static constexpr std::size_t NONE = static_cast<std::size_t>(-1);
    std::size_t end = NONE;  // past its last declaration; NONE: no run open
    bool opensBody = false;  // its first declaration is the body's first statement
    std::vector<Piece> blocks;
    std::vector<const Decl*> variables;  // the active locals it declares
    std::unordered_set<std::string> names;  // the words of the initialisers in blocks
  } run;
  // Where the run the body opens with ends, and the slot of its insertion
  // there: the statements of the body's top (the copies of seeds) go
  // first into it. NONE: the body opens with no declaration.
  std::size_t bodyRunEnd = DeclarationRun::NONE, bodyRunSlot = DeclarationRun::NONE;
  // The structs the body reads as passive data: const struct parameters
  // and locals (struct_members.cpp).
  DeclSet passiveStructs;
  // Of those, the local pointers to user data (d = (T *) data), with the
  // parameter without a derivative they come from.
  DeclMap<std::string> userData;
  // The local pointers to double the body declares (in a tree, not a hash
  // table: what the walk does must not depend on where the heap put them).
  std::map<const Decl*, LocalPointer> pointers;
  // The moves of pointers in the condition being checked that carry their
  // companions along already (scanCondition): not refused as moves.
  std::vector<const Node*> movesInCondition;

  FunctionWalk(FilePlan& f, const Signature& s, Function& out)
      : file(f), source(f.source), sig(s), fn(out), vars(f, out), edits(out.edits) {
    auto it = s.definition ? f.analysed.find(s.definition->decl) : f.analysed.end();
    if (it != f.analysed.end()) analysedActive = &it->second;
  }

  // Whether d is a parameter or local the activity analysis found passive:
  // it carries no derivative, and what writes it stays C as written.
  bool passiveByAnalysis(const Decl* d) const {
    if (!analysedActive || !d) return false;
    const bool local = d->kind == Decl::Kind::Parameter || (d->kind == Decl::Kind::Variable && !d->hasLinkage);
    return local && !analysedActive->count(d);
  }
};

// What belongs to the statement being replaced: its ZEL trees and its
// replacement text.
struct StatementWork {
  ZelTrees trees;
  Replacement out;
  // The widest floating-point type of the C statement, in which its blocks
  // compute (statementPrecision).
  Precision precision = Precision::Double;

  // Writes the tree as the statement's next ZEL statement, whose block
  // goes into the replacement here.
  void emit(FunctionWalk& w, ZEL* tree) {
    out.block(w.file.addStatement(ZelTrees::text(tree), w.statementAt), precision);
  }
};

// What an expression became: an active ZEL tree, or a passive part of the
// source whose text is taken only when its parent turns out to be active.
struct Value {
  bool active = false;
  ZEL* tree = nullptr;     // the ZEL tree when active
  std::string activeName;  // set when the tree is one VAL_T of that name
  std::string cText;       // a passive part's C text when it is not the
                           // source's (a call hoisted into ad_cN)
  const Node* node = nullptr;
};

// ---- statements (statements.cpp) ----
void statement(FunctionWalk& w, const Node& s);
// The widest of the floating-point types of e's values, as C converts
// them when it computes e: double for a statement without float or long
// double.
Precision statementPrecision(const Node& e);
// Before each statement of a block (the body's included): ends the run of
// declarations before it, unless it is a declaration the run's blocks can
// wait past. endDeclarationRun: at the end of a block.
void beforeStatement(FunctionWalk& w, const Node& s);
void endDeclarationRun(FunctionWalk& w);

// ---- expressions (expressions.cpp) ----
// Where a passive leaf stands: a value of its own, or an operand of an
// arithmetic operator (there a literal zero stays text, not a constant the
// generator folds).
enum class LeafUse { Value, Operand };
Value expression(FunctionWalk& w, StatementWork& s, const Node& e);
// The ZEL tree of a value: the active tree, or a passive part as one leaf.
ZEL* treeOf(FunctionWalk& w, StatementWork& s, const Value& v, LeafUse use = LeafUse::Value);
Value passive(const Node& e);
// A double expression of a form the rules do not take apart: passive when
// no active value is in it, else refused.
Value opaque(FunctionWalk& w, const Node& e);
Value activeVal(StatementWork& s, const std::string& name, const Node& e);
// The floating-point type of a value's expression.
Precision precisionOf(const Value& v);
Value activeNode(ZEL* tree, const Node& e);
// The ZEL name of the active value an expression reads or writes, "" for
// none; with s, an index that is a call is hoisted first.
std::string activeName(FunctionWalk& w, const Node& e, StatementWork* s);
std::string lvalue(FunctionWalk& w, StatementWork& s, const Node& lhs);
// The tree assigned by lhs = rhs or lhs op= rhs, target being lhs's name.
ZEL* assignedValue(FunctionWalk& w, StatementWork& s, const std::string& target, std::string_view op,
                   const Node& rhs);

// ---- calls (calls.cpp) ----
// The entry of the math table a call's function is, or nullptr.
const Intrinsic* mathFunction(const Decl* callee);
// What a call's function is among the library's other known functions.
LibraryCall libraryFunction(const Decl* callee);
// Refuses an active argument of a call of a function that is neither
// differentiated nor from <math.h> (or of a call through a pointer),
// saying how to give the function a derivative.
[[noreturn]] void refuseActiveArgument(const FilePlan& file, const Node& call);
Value call(FunctionWalk& w, StatementWork& s, const Node& e);
bool isPlainCall(FunctionWalk& w, const Node& call);
Value hoistCall(FunctionWalk& w, StatementWork& s, const Node& call);
std::string callArguments(FunctionWalk& w, StatementWork& s, const Node& call, const Signature& callee,
                          std::vector<std::string>* adjoints = nullptr);
// The C text of a value passed as an argument.
std::string cValue(FunctionWalk& w, const Value& v, const std::string& activeName);

// ---- the check of passive parts (passive_check.cpp) ----
// Checks a part that stays C as written (or is a passive leaf of an active
// statement, inActive); returns whether it reads an active value.
bool scan(FunctionWalk& w, const Node& e, bool inActive, const char* where);
// The same for a part of an active statement that is a macro argument kept
// as the argument's text: an operator the text does not show is accepted
// when it cannot be an assignment.
bool scanMacroArgument(FunctionWalk& w, const Node& e, const char* where);
// A read of a floating-point x, a[i] or *p in an active statement that is
// not an active value: refused unless what it reads is a global's, since
// taking it as a constant would drop a part of the derivative.
void checkFollowedRead(FunctionWalk& w, const Node& e);
// A value that keeps an active array's address (a, &a[i], a + 1, a cast
// of one) stored by a passive part: refused, since reads through the copy
// would carry no derivative.
void checkAddressKept(FunctionWalk& w, const Node& value);
// What x, a[i], a[i][j] or *p reads or writes: the name at its root, or
// null when the root is not a name (a cast, a member, a call).
const Node* rootName(const Node& e);
// Whether e (x, a[i], *p, s.m, p->y[i]) writes into a variable the activity
// analysis found passive.
bool writesPassive(FunctionWalk& w, const Node& e);

// ---- reverse mode (reverse_mode.cpp) ----
// The flag parameter of F's taped version that makes it run its way back
// instead of F's body.
constexpr const char* BACKWARD_FLAG = "ad_backward";
// Its local pointing at its locals' adjoints, and the statement that
// leaves them on the tape where its forward sweep returns.
constexpr const char* LOCALS = "ad_locals";
std::string leaveTape();
// "with --reverse, WHAT is not supported yet: ADVICE".
[[noreturn]] void refuseInReverse(std::size_t at, const std::string& what, const std::string& advice = "");
// The name and the header of F's taped version, from F_b's header.
std::string tapedName(const Signature& sig);
std::string tapedHeader(const Signature& sig, const std::string& publicHeader);
// Refuses F under --reverse when its result is neither a double nor void.
void checkResult(const Signature& sig);
// A return in F's taped version: its locals' adjoints left on the tape
// first.
void returnFromTaped(Replacement& out);
// A call of a differentiated function in F's taped version, with the
// arguments callArguments gave and their adjoints, and the adjoint of its
// result ("" for none): the call of the callee's taped version forward and
// the record of the call, whose way back goes to w.callWaysBack.
std::string tapedCall(FunctionWalk& w, const Signature& callee, const std::string& args,
                      const std::vector<std::string>& adjoints, const std::string& result, std::size_t at);
// Refuses an initialiser list of a local array that a nested statement
// declares.
void checkInitialisedArray(FunctionWalk& w, const Node& declaration, const Node& declarator);
// Refuses a local double named as an active parameter or as a local of an
// enclosing block.
void checkShadowing(FunctionWalk& w, const std::string& name, std::size_t at);

// ---- assignments in a condition (condition_assignment.cpp) ----
// Walks an if or a switch whose condition assigns double variables (if
// ((ax = fabs(x)) < 8.0)), the assignments taken out before it; false,
// having done nothing, when the condition assigns none.
bool takeOutConditionAssignments(FunctionWalk& w, const Node& c);

// ---- struct members (struct_members.cpp) ----
// Whether e reads or writes through a member: s.k, p->k, p->y[i],
// part[i].x, *p->x.
bool isMemberPath(const Node& e);
// What a member path reads: an active member, passive data (a const
// struct's, a global's) or what the chain does not follow. The indexes on
// its way and a root that is not a name go into operands, for the caller
// to check.
enum class MemberRead { Active, Passive, Unfollowed };
MemberRead memberRead(FunctionWalk& w, const Node& e, std::vector<const Node*>& operands);
[[noreturn]] void refuseMemberRead(FunctionWalk& w, const Node& e);
// The ZEL name of the active double member e reads or writes, entered in
// the function's names; "" for passive data and for a member that is no
// double value; what the chain does not follow is refused.
std::string memberName(FunctionWalk& w, const Node& e, bool write);
// The derivative struct of a whole active struct that e names (q, *p,
// part[i], p->q), for an assignment to it (write) or from it.
std::string structDerivative(FunctionWalk& w, const Node& e, bool write);
// Refuses a write, in a part kept as C, of a whole active struct or an
// active double pointer member.
void checkStructWrite(FunctionWalk& w, const Node& op, const Node& target);
// A local struct variable with active members, and the declaration of its
// derivative struct put at end; a local struct, pointer or array that
// carries no derivatives is noted as passive data where it is.
bool declaresActiveStruct(const Node& declarator);
void structDeclaration(FunctionWalk& w, const Node& declaration, std::size_t end);
void noteStructLocal(FunctionWalk& w, const Node& declarator);
// The arguments "p, d_p" (or "&part[i], &d_part[i]") of an active struct
// passed to the struct parameter p of a differentiated function.
std::string structArgument(FunctionWalk& w, const Node& arg, const Param& p, const Signature& callee);
// A double array or pointer member of an active struct (p->y, part[i].w):
// its C lvalue and its derivative object (d_p->y), and whether that is
// const, when the member path reads an active member (Active).
struct MemberArray {
  std::string value, deriv;
  bool constPointee = false;
};
MemberRead memberArray(FunctionWalk& w, const Node& e, MemberArray& out);
// The arguments "p->y, d_p->y" of a double array or pointer member of an
// active struct passed to the array parameter p of a differentiated
// function.
std::string memberArrayArgument(FunctionWalk& w, const Node& arg, const Param& p, const Signature& callee);

// ---- pointers into arrays (pointer_targets.cpp, pointers.cpp, work_arrays.cpp) ----
// An address into an active array or pointer: base, offset elements on
// (offset "" for none), its C text as written and its companion, the
// same element of the derivative object: d_a, d_a + (k) * ad_GRAD_MAX.
struct ActiveAddress {
  ActiveVar* base = nullptr;
  std::string offset;
  std::string text;
  std::string companion;
  bool constPointee = false;  // the companion points to const
};
// Whether e is one: a, p, &a[k], a + k, k + a, p - k, &*p, (double *) a.
bool activeAddress(FunctionWalk& w, const Node& e, ActiveAddress& out);
// The index of element index of an address offset elements on.
std::string shiftedIndex(const std::string& offset, const std::string& index);
// *p++  *p--  *++p  *--p  of an active pointer in an active statement: the
// move goes before the statement's blocks, which read the element it
// read; the element's ZEL name, or "" when p is no active pointer.
std::string movedPointee(FunctionWalk& w, StatementWork& s, const Node& deref);
// The same of a passive local pointer: the C text of the element it read,
// or "" when the pointer is no passive local one.
std::string movedPassivePointee(FunctionWalk& w, StatementWork& s, const Node& deref);
// A declaration of local pointers to double (handled when true).
bool pointerDeclaration(FunctionWalk& w, const Node& c);
// double *p = a  in a for header: its companion declared beside it.
void pointerInForHeader(FunctionWalk& w, const Node& declarator);
// A statement that moves a pointer to double or frees an active one
// (handled when true).
bool pointerStatement(FunctionWalk& w, const Node& stmt);
// The condition of an if, while, do or switch: its assignments and
// prefix moves of pointers carry their companions along, then it is
// checked as passive C (where names it in messages).
void scanCondition(FunctionWalk& w, const Node& condition, const char* where);
// An expression of the for header of loop: the moves of pointers in its
// initialisation and its step carry their companions along, those of its
// condition as scanCondition's do; the rest is checked as passive C.
void forHeaderPart(FunctionWalk& w, const Node& loop, const Node& part);
// A test of a local pointer against null (if (w), !w, w && ..., or
// w == other where other is a null pointer constant), noted for what a
// failed allocation of its companion does.
void notePointerTest(FunctionWalk& w, const Node& operand, const Node* other = nullptr);
// Whether the initialiser of a pointer declared in a run of declarations
// may stand before the blocks of the run's initialisers: what it
// evaluates acts in no way on them.
bool initialiserCanWait(FunctionWalk& w, const Node& init);
// A read through a local pointer that has no target yet is refused.
void checkPointerAssigned(FunctionWalk& w, const Node& name);
// The name at the root of the address *(t + 1) or (t + k)[i] reads
// through, or null.
const Node* pointerRoot(FunctionWalk& w, const Node& e);
// Writes what the companions' pieces say once the body is walked.
void finishPointers(FunctionWalk& w);

// ---- the branches the preprocessor skipped (skipped_code.cpp) ----
// Puts an #error line into each branch of a conditional directive of the
// body that was not taken.
void markSkippedBranches(FunctionWalk& w);

// ---- the C text of leaves (leaf_text.cpp) ----
// The C text of a part as one line.
std::string textOf(FunctionWalk& w, const Node& e);
// A passive part as a ZEL leaf: CONST_T for a literal, else VAR_T.
ZEL* leaf(FunctionWalk& w, StatementWork& s, const Node& e, LeafUse use);
// A passive text as a ZEL leaf: CONST_T for a literal, else VAR_T; at is
// where a text too long for an attribute is reported.
ZEL* textLeaf(StatementWork& s, const std::string& text, bool literal, std::size_t at);
// The C text of a passive part as it enters double arithmetic: converted
// to double first when its type is an unsigned one that C negates modulo
// 2^N.
std::string enteringDouble(const Node& part, std::string text);

// The ZEL node type of an arithmetic operator, or 0.
int operatorNode(std::string_view op);
// Refuses a divisor of an active value that is a literal zero.
void checkDivisor(FunctionWalk& w, const Node& divisor);

}  // namespace cfront
