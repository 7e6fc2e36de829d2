// Printing one of the generator's blocks as C.
//
// A block (STMTS_T) becomes a C compound statement: its VARS_A temporaries
// declared by their types ("!!loc_0" -> double ad_loc_0, "!!i_0" -> int
// ad_i_0), then its statements: assignments (one with k + 1 children assigns
// the sum of the k), the run-time library's calls and the inline loop over
// the components. An active value (VAL_T) is written as the plan's C lvalue
// for its ZEL name, a derivative object (DERIV_T) as the plan's pointer,
// indexed for one component; a passive leaf or a constant as its text.
// Operators get the parentheses C's precedence needs to keep the tree's
// order of evaluation, and no others; a passive leaf that does not stand
// alone (a name, a number, a parenthesised expression) is put in
// parentheses wherever it stands, so that the user's C reads as one
// operand. The partials passed through the variadic ad_adj_axpy_n are cast
// to double unless they are doubles already (temporaries, active values,
// double literals). A fixed-arity sum that accumulates into a derivative
// object named by itself calls the routine's unrolled twin. A temporary
// that the block sets but never reads is used once with (void), so the
// result compiles without warnings. A block of float or long double code
// declares its temporaries in its statement's type, and a call whose
// derivative objects are not all doubles becomes the loop the routine
// runs (loop_call_printer.cpp).
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include <zel/tree/node.h>
#include "cfront/plan.h"
#include "return_bindings.h"
#include "runtime/routine_contract.h"
#include "temporary_table.h"

namespace zel2c {

// What a block of F_b (reverse mode) adds besides its forward text. In F_b
// a call of the run-time library, D(y) = a_1 D(x_1) + ... + a_k D(x_k),
// becomes a record pushed on F_b's tape: the partials a_j (but constants,
// which the way back reads as they are) and the adjoints of elements by a
// variable index, in slots ad_s[0], ad_s[1], ..., and last the block's
// number. Its way back, t = y_b; y_b = 0; x_j_b += a_j *
// t, component by component, reads them; t keeps y_b apart from a term x_j
// that is y itself.
struct WayBack {
  std::size_t block = 0;   // the block's index, the number its record ends with
  std::size_t slots = 0;   // the slots of its record before the number
  std::string text;        // its lines, unindented, the last call's first
  std::string pushLine;    // the line of its text that pushes its record, "" without slots
  std::string numberLine;  // the line of its text that sets the record's number
  std::size_t run = 1;     // the blocks whose records it pushes as one (record_runs.h), 0 in another's run
};

// The way back of a block as one case of F_b's dispatch: its record's
// slots popped, then its lines (reverse_printer.cpp).
std::string wayBackCase(const WayBack& back);

class BlockPrinter {
 public:
  // indentUnit: what each level of nesting adds to the indentation.
  explicit BlockPrinter(const ReturnBindings& bindings, std::string indentUnit = "    ");

  // Appends block to out. The opening '{' continues the current line; every
  // later line starts with indent plus the nesting, the closing '}' with
  // indent; nothing follows it. Names are looked up in names (the
  // function's active values), which the printer indexes once and keeps
  // using for the next blocks printed with the same map: a map must outlive
  // the printer's use of it and not change meanwhile (a plan's are both).
  // Throws ChainFailure on a tree it cannot print; out may then hold part
  // of the block.
  // With back (F_b's blocks), the calls push their records on the tape,
  // and their way back goes to back.
  // precision: the type of the block's double temporaries, that of its C
  // statement (cfront/precision.h).
  void print(ZEL* block, const std::map<std::string, cfront::ActiveRef>& names, const std::string& indent,
             std::string& out, WayBack* back = nullptr, cfront::Precision precision = cfront::Precision::Double);

 private:
  using Temporary = TemporaryTable::Temporary;

  void indexNames(const std::map<std::string, cfront::ActiveRef>& names);
  void writeDeclarations(const std::string& indent);
  void statement(ZEL* node, const std::string& indent);
  void assignment(ZEL* node);
  void call(ZEL* node, const std::string& indent);
  bool accumulatesInPlace(const ad_adj::CallLayout& layout, const std::vector<ZEL*>& args);
  bool allDouble(const ad_adj::CallLayout& layout, const std::vector<ZEL*>& args);
  void callAsLoop(const ad_adj::CallLayout& layout, const std::vector<ZEL*>& args, const std::string& indent);
  // reverse_printer.cpp
  void saveTerms(const ad_adj::CallLayout& layout, const std::string& indent);
  std::string adjointOf(ZEL* node, const std::string& indent);
  std::string savedPartial(ZEL* partial, const std::string& indent);
  std::string save(const std::string& value, std::string_view member, const std::string& indent);
  void openRecord();
  void closeRecord(const std::string& indent);
  void loop(ZEL* node, const std::string& indent);
  void target(ZEL* node);
  void expression(ZEL* node, int needed);
  void bareExpression(ZEL* node);
  void derivative(ZEL* node);
  int bindingOfNode(ZEL* node);
  bool startsWithSign(ZEL* node);
  bool isKnownDouble(ZEL* node);
  Temporary& temporary(ZEL* loc);
  const cfront::ActiveRef& active(ZEL* val);
  const char* text(ZEL* node, const char* attribute);
  const char* leafText(ZEL* node, const char* attribute);

  const ReturnBindings& bindings_;
  std::string unit_;
  // The active values of the function being printed, by name: a hashed
  // index of its map, made when its first block comes.
  const std::map<std::string, cfront::ActiveRef>* indexed_ = nullptr;
  std::unordered_map<std::string_view, const cfront::ActiveRef*> names_;
  // State of the block being printed.
  std::string* out_ = nullptr;
  WayBack* back_ = nullptr;
  cfront::Precision precision_ = cfront::Precision::Double;
  std::size_t recordAt_ = 0;  // F_b: where the block's push goes, npos before its first slot
  std::size_t declarationsEnd_ = 0;  // F_b: where the block's temporaries' declarations end
  std::vector<std::pair<std::string, std::string>> saved_;  // F_b: the block's saved texts and their slots
  TemporaryTable temporaries_;
  std::vector<ZEL*> args_;  // a call's arguments, room kept between calls
};

}  // namespace zel2c
