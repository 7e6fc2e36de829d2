// Numeric checks that the generated blocks compute the right derivatives.
//
// The generator runs in-process on a batch of statements under one option
// combination; every block it writes is run by the BlockEvaluator on the
// statement's start state and compared with the forward-mode reference.
// The first tests pin down the evaluator and the comparison themselves, so
// that a fault in the generated code cannot pass unnoticed through them; one
// runs the call of every arity of the routines' contract through both.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "adjoint.h"
#include "block_evaluator.h"
#include "checker.h"
#include "dual_reference.h"
#include <zel/module/module.h>
#include "hand_trees.h"
#include "runtime/routine_contract.h"
#include "statement_generator.h"

namespace numeric {
namespace {

namespace fs = std::filesystem;

using zelcheck::applyReference;
using zelcheck::BlockEvaluator;
using zelcheck::compareStates;
using zelcheck::EvaluationError;
using zelcheck::GRADIENT_SIZE_NAME;
using zelcheck::readAllTrees;
using zelcheck::treeText;

// ---- Writing trees by hand (beside hand_trees.h) ----------------------------

std::string derivAt(const std::string& name, const std::string& index) {
  // Unlike deriv, which stands for a whole derivative vector, this names one component: the index
  // temporary goes into a LIST_T after the variable. The inline form's loop bodies are built from
  // it.
  return node("DERIV_T", attr("NAME_A", "adj") + var(name) + node("LIST_T", loc(index)));
}
std::string call(const std::string& routine, const std::string& args) {
  // The routine's name sits in a NAME_T and the arguments in a LIST_T beside it; decodeCall walks
  // calls in this same layout.
  return node("CALL_T", node("NAME_T", attr("NAME_A", routine)) + node("LIST_T", args));
}
std::string block(const std::string& vars, const std::string& body) {
  // With empty vars the VARS_A attribute is left out altogether rather than written empty, which
  // the "block without VARS_A" case depends on. Each listed name ends in a comma, as in
  // "!!loc_0,".
  return node("STMTS_T", (vars.empty() ? "" : attr("VARS_A", vars)) + body);
}
std::string loopOver(const std::string& index, const std::string& body) {
  // The children are index, start, bound, step and body, in that order. The bound is the symbolic
  // gradient size, so the evaluator has to take the number from the state: with gradientSize 3 the
  // index runs over 0, 1 and 2.
  return node("FOR_LOOP_T", loc(index) + cst("0") + cst(GRADIENT_SIZE_NAME) + cst("1") + node("STMTS_T", body));
}
std::string intrinsic(int arity, const std::string& y, const std::string& list) {
  // The list holds the arguments first and then one partial for each, so its length is twice the
  // arity: for arity 2, two arguments followed by two partials. The function's name does not
  // matter to the derivative and is fixed.
  return node("INTRINSIC_T", attr("ARITY_A", std::to_string(arity)) + node("NAME_T", attr("NAME_A", "f")) + val(y) +
                                 node("LIST_T", list));
}

// A fixed state for hand-written cases: four active, two passive variables.
ProgramState fixedState() {
  // p and q get values but no derivative entry, and that absence is what makes them passive. Each
  // derivative vector must have gradientSize entries. The tests' expected numbers are worked out
  // from these values, so a change here changes them too.
  ProgramState s;
  s.gradientSize = 3;
  s.values = {{"a", 1.25}, {"b", -0.75}, {"c", 1.5}, {"y", 0.8}, {"p", 0.6}, {"q", -1.3}};
  s.derivatives = {{"a", {1.0, 0.0, 0.5}}, {"b", {0.0, 1.0, -0.25}}, {"c", {0.3, -0.2, 1.0}}, {"y", {0.7, 0.1, -0.4}}};
  return s;
}

ZEL* onlyTree(const std::string& text) {
  // Text that reads back as no tree or as several gives null, so callers must test the result
  // before use. A returned tree is the caller's to release with tfree.
  std::vector<ZEL*> trees = readAllTrees(text);
  return trees.size() == 1 ? trees[0] : nullptr;
}

// Runs a block; the error text, or "" when it ran.
std::string runBlock(ZEL* tree, ProgramState& state) {
  try {
    // The block changes state in place, so callers pass a copy of the start state. Only
    // EvaluationError becomes text; another exception passes through and fails the test that is
    // running.
    BlockEvaluator(state).run(tree);
  } catch (const EvaluationError& e) {
    return e.what();
  }
  return "";
}

// ---- The evaluator and the comparison ---------------------------------------

struct EvaluatorCase {
  // A case either runs, and is then judged by expectedDy and expectedY, or is refused, and is then
  // judged by expectedError alone; refused cases therefore leave expectedDy empty.
  const char* name;
  std::string block;
  std::vector<double> expectedDy;  // when the block runs
  const char* expectedError;      // text the message contains, or null
  double expectedY = 0.8;         // y's value after the block: unchanged unless assigned
};

// The expected vectors are worked out by hand from fixedState, so this test needs neither the
// generator nor the reference. For the two-term call, D(y) = b * D(a) + a * D(b) = -0.75 * {1, 0,
// 0.5} + 1.25 * {0, 1, -0.25} = {-0.75, 1.25, -0.6875}.
TEST(BlockEvaluator, RunsOrRefusesHandWrittenBlocks) {
  // The counted call gives 2 * D(y) + D(a), whose first component is 2 * 0.7 + 1.0 = 2.4; clearing
  // D(y) before reading it would give 1.0. In the inline loop the terms after the assignment's
  // target are added: 3 * 1.0 + 0.7 = 3.7.
  const std::vector<EvaluatorCase> cases = {
      {"product with a two-term call",
       block("!!loc_0,", assign(loc("!!loc_0"), op("MUL_T", val("a"), val("b"))) +
                             call("ad_adj_axpy_2", deriv("y") + val("b") + deriv("a") + val("a") + deriv("b")) +
                             assign(val("y"), loc("!!loc_0"))),
       {-0.75, 1.25, -0.6875}, nullptr, 1.25 * -0.75},
      {"counted call reads D(y) before writing it",
       block("", call("ad_adj_axpy_n", cst("2") + deriv("y") + cst("2.0") + deriv("y") + cst("1.0") + deriv("a"))),
       {2.4, 0.2, -0.3}, nullptr},
      {"call without terms zeroes", block("", call("ad_adj_axpy_0", deriv("y"))), {0.0, 0.0, 0.0}, nullptr},
      {"copy call", block("", call("ad_adj_axpy_copy", deriv("y") + deriv("b"))), {0.0, 1.0, -0.25}, nullptr},
      {"inline loop with suffixed constant",
       block("!!adj_0,!!i_0,", assign(loc("!!adj_0"), cst("3.0f")) +
                                   loopOver("!!i_0", node("ASSGN_T", derivAt("y", "!!i_0") +
                                                                         op("MUL_T", loc("!!adj_0"), derivAt("a", "!!i_0")) +
                                                                         derivAt("y", "!!i_0")))),
       {3.7, 0.1, 1.1}, nullptr},
      {"temporary missing from VARS_A", block("!!loc_1,", assign(loc("!!loc_0"), cst("1.0"))), {},
       "not listed in VARS_A"},
      {"block without VARS_A", block("", assign(loc("!!adj_0"), cst("1.0"))), {}, "not listed in VARS_A"},
      {"temporary read before assignment", block("!!adj_0,", assign(val("y"), loc("!!adj_0"))), {},
       "read before it is assigned"},
      {"whole derivative used as a number",
       block("!!i_0,", loopOver("!!i_0", node("ASSGN_T", derivAt("y", "!!i_0") + cst("2.0") + deriv("a")))), {},
       "without an index"},
      {"loop index missing from VARS_A", block("", loopOver("!!i_0", assign(derivAt("y", "!!i_0"), cst("0.0")))), {},
       "not listed in VARS_A"},
      {"call with too few arguments", block("", call("ad_adj_axpy_2", deriv("y") + val("b") + deriv("a"))), {},
       "arguments"},
      {"unknown routine", block("", call("ad_adj_axpy_x", deriv("y"))), {}, "unknown routine"},
      {"constant that is no C number", block("", assign(val("y"), cst("3.0x"))), {}, "not a C number"},
      {"derivative of a passive variable", block("", call("ad_adj_axpy_copy", deriv("y") + deriv("p"))), {},
       "no derivative object"},
  };
  for (const EvaluatorCase& c : cases) {
    SCOPED_TRACE(c.name);
    ZEL* tree = onlyTree(c.block);
    ASSERT_NE(tree, nullptr);
    // Each case starts from a new state, so what one block assigns cannot reach the next.
    ProgramState state = fixedState();
    std::string error = runBlock(tree, state);
    if (c.expectedError) {
      // A block that wrongly runs leaves error empty, the expected text is then not found in it,
      // and the case fails as it should.
      EXPECT_NE(error.find(c.expectedError), std::string::npos) << error;
    } else {
      ASSERT_EQ(error, "");
      // The expected state is the start state with only y replaced, so the comparison is of the
      // whole state and not just of y.
      ProgramState expected = fixedState();
      expected.derivatives["y"] = c.expectedDy;
      expected.values["y"] = c.expectedY;
      EXPECT_EQ(compareStates(expected, state), "");
    }
    tree->tfree();
  }
}

// The shifts bracket the tolerance: a relative change of 1e-15, about the size of rounding in a
// double, must pass, and one of 1e-9 must be reported, for values and derivatives alike.
TEST(CompareStates, AcceptsRoundingAndRejectsWrongNumbers) {
  struct Case {
    const char* name;
    double valueShift;       // relative change of y's value
    double derivativeShift;  // relative change of D(a)[1]
    bool accepted;
  };
  const Case cases[] = {
      {"identical", 0.0, 0.0, true},
      {"value rounded", 1e-15, 0.0, true},
      {"derivative rounded", 0.0, 1e-15, true},
      {"value off", 1e-9, 0.0, false},
      {"derivative off", 0.0, 1e-9, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramState expected = fixedState();
    ProgramState actual = fixedState();
    actual.values["y"] *= 1.0 + c.valueShift;
    // The shift is a factor, so it needs a component that is not zero to act on: D(b)[1] is 1.0 in
    // the fixed state, whereas a zero would stay zero whatever the shift.
    actual.derivatives["b"][1] *= 1.0 + c.derivativeShift;
    EXPECT_EQ(compareStates(expected, actual).empty(), c.accepted);
  }
}

// ---- Running the generator --------------------------------------------------

struct Options {
  // The label also becomes part of the test's name and of a directory name, so it must be unique
  // and made of letters, digits and underscores.
  const char* label;
  bool inlineForm;
  // The text is not owned: whoever builds an Options must keep the string alive for as long as it
  // is used.
  const char* maxArity;  // null: the default
  bool optimize;
};

// Test names and failure messages show the combination by its label.
void PrintTo(const Options& o, std::ostream* out) { *out << o.label; }

// Only settings that depart from the default are written, so the default combination yields a
// BIND_T without attributes. For "inline_unsimplified" it holds GRAD_INLINE and GRAD_NO_OPTIMIZE
// but no GRAD_MAX_ARITY.
std::string bindingsTree(const Options& o) {
  std::string inside;
  if (o.inlineForm) inside += attr("GRAD_INLINE", "yes");
  if (o.maxArity) inside += attr("GRAD_MAX_ARITY", o.maxArity);
  if (!o.optimize) inside += attr("GRAD_NO_OPTIMIZE", "1");
  return node("BIND_T", inside) + "\n";
}

// The generator's whole output for the input text.
std::string generateText(const std::string& input) {
  std::istringstream in(input);
  // A new Adjoint for each call keeps the bindings of one option combination out of the next.
  // Within a call the same object handles all the statements, so state left over between
  // statements would show up as a disagreement.
  Adjoint adjoint;
  ZEL* trees = adjoint.readTrees(in);
  ZEL* out = adjoint.process(trees);
  std::ostringstream text;
  adjoint.toText(out, &text);
  return text.str();
}

// The generator's blocks for the statements, one Adjoint per batch.
std::vector<ZEL*> generate(const Options& o, const std::vector<std::string>& statements) {
  // The bindings have to come first so that they are in force for the statements after them.
  std::string input = bindingsTree(o);
  for (const std::string& s : statements) input += s + "\n";
  std::vector<ZEL*> blocks = readAllTrees(generateText(input));
  // A leading BIND_T in the output is no block. It is dropped so that blocks[i] belongs to
  // statements[i], the pairing the callers index by.
  if (!blocks.empty() && blocks[0]->type() == BIND_T) blocks.erase(blocks.begin());
  return blocks;
}

// "" when the block agrees with the reference, otherwise why not.
std::string check(const std::string& statement, const ProgramState& start, ZEL* generated) {
  // The statement is read again from its text, so the reference works on a tree the generator
  // never touched. The generated block remains the caller's to free.
  ZEL* input = onlyTree(statement);
  if (!input) return "the statement does not read back";
  ProgramState expected = start;
  applyReference(input, expected);
  input->tfree();
  // Reference and block each get their own copy of start. Running the block on the reference's
  // result would feed it the new y where it needs the old one.
  ProgramState actual = start;
  std::string error = runBlock(generated, actual);
  // An evaluator error is returned as the reason and the comparison skipped, since a block that
  // stopped halfway leaves a state that means nothing.
  return error.empty() ? compareStates(expected, actual) : error;
}

// The fixture holds no data; it exists to carry the option combination, which expectAllAgree
// fetches through the static GetParam. That helper can therefore be called only from within a
// TEST_P of this fixture.
class GeneratedCode : public ::testing::TestWithParam<Options> {};

// Reports every failure by name, with the first few shown in full.
void expectAllAgree(const std::vector<std::string>& names, const std::vector<std::string>& statements,
                    const std::vector<ProgramState>& starts) {
  std::vector<ZEL*> blocks = generate(GeneratedCode::GetParam(), statements);
  // The loop below pairs blocks with statements by index, so with unequal counts it would compare
  // the wrong ones or read past the end. The assertion leaves this helper before that.
  ASSERT_EQ(blocks.size(), statements.size()) << "the generator dropped statements";
  int failures = 0;
  std::string shown;
  for (size_t i = 0; i < statements.size(); ++i) {
    std::string why = check(statements[i], starts[i], blocks[i]);
    // The counter is raised only when there is a reason, because && stops at the first false
    // operand. Every failure is counted, but only those that find the count at 0, 1 or 2 are
    // printed.
    if (!why.empty() && failures++ < 3)
      shown += "\n" + names[i] + ": " + why + "\n  input: " + statements[i] + "\n  block: " + treeText(blocks[i]);
    blocks[i]->tfree();
  }
  EXPECT_EQ(failures, 0) << failures << " of " << statements.size() << " statements disagree" << shown;
}

struct NamedStatement {
  const char* name;
  std::string text;
};

// Each row aims at one rule or simplification. For y = y * a the first component is a * 0.7 + y *
// 1.0 = 0.875 + 0.8 = 1.675 with the old y; a block that assigned y first would use 1.0 and get
// 1.875.
TEST_P(GeneratedCode, AgreesOnNamedStatements) {
  // The repeated-argument intrinsic needs both partials added up for the same variable: D(c) =
  // (1.5 + q) * D(a) = 0.2 * {1, 0, 0.5} = {0.2, 0, 0.1}. Rows without an active operand, such as
  // "constant only", must bring D(y) to zero.
  const std::vector<NamedStatement> table = {
      {"product", assign(val("y"), op("MUL_T", val("a"), val("b")))},
      {"sum times variable", assign(val("y"), op("MUL_T", op("ADD_T", val("a"), val("b")), val("c")))},
      {"assigned variable on the right", assign(val("y"), op("MUL_T", val("y"), val("a")))},
      {"quotient", assign(val("y"), op("DIV_T", val("a"), val("b")))},
      {"quotient by a constant", assign(val("y"), op("DIV_T", op("SUB_T", val("a"), val("b")), cst("2.0")))},
      {"constant over a variable", assign(val("y"), op("DIV_T", cst("3.0"), val("a")))},
      {"negation", assign(val("y"), op("MINUS_T", val("a")))},
      {"double negation", assign(val("y"), op("MINUS_T", op("MINUS_T", val("a"))))},
      {"square", assign(val("y"), op("MUL_T", val("a"), val("a")))},
      {"constant only", assign(val("y"), cst("2.0"))},
      {"passive only", assign(val("y"), op("MUL_T", var("p"), call("g", var("q"))))},
      {"integer constants", assign(val("y"), op("ADD_T", op("MUL_T", cst("2"), val("a")), cst("3")))},
      {"suffixed constant", assign(val("y"), op("MUL_T", cst("3.0f"), val("a")))},
      {"identities",
       assign(val("y"), op("ADD_T", op("DIV_T", op("MUL_T", cst("1.0"), val("a")), cst("1.0")),
                           op("MUL_T", cst("0.0"), val("b"))))},
      {"minus one times", assign(val("y"), op("MUL_T", val("b"), cst("-1.000000000000000e+00")))},
      {"passive calls", assign(val("y"), op("SUB_T", op("MUL_T", call("h", var("p") + cst("2.0")), val("a")), val("b")))},
      {"copy", assign(val("y"), val("a"))},
      {"self copy", assign(val("y"), val("y"))},
      {"intrinsic of one argument", intrinsic(1, "y", val("a") + cst("2.0"))},
      {"intrinsic of two arguments", intrinsic(2, "y", val("a") + val("y") + var("p") + cst("-0.5"))},
      {"intrinsic of one repeated argument", intrinsic(2, "c", val("a") + val("a") + cst("1.5") + var("q"))},
  };
  std::vector<std::string> names, statements;
  for (const NamedStatement& s : table) {
    names.push_back(s.name);
    statements.push_back(s.text);
  }
  // All rows share the fixed state, but the helper expects one start state for each statement,
  // hence the repeated copies.
  expectAllAgree(names, statements, std::vector<ProgramState>(table.size(), fixedState()));
}

TEST_P(GeneratedCode, AgreesOnRandomStatements) {
  constexpr int STATEMENTS = 300;
  StatementGenerator generator(20240611u, 3);
  std::vector<std::string> names, statements;
  std::vector<ProgramState> starts;
  for (int i = 0; i < STATEMENTS; ++i) {
    // Text and start state come as a pair from one call of next and must stay at the same index in
    // the three vectors.
    GeneratedStatement s = generator.next();
    names.push_back("random statement " + std::to_string(i));
    statements.push_back(s.text);
    starts.push_back(s.start);
  }
  expectAllAgree(names, statements, starts);
}

// The command's check of whole files: the random statements in an input
// file, the generator's output for it in both text form versions, checked
// statement by statement and as one program.
TEST_P(GeneratedCode, ZelcheckFindsNothingInWholeFiles) {
  constexpr int STATEMENTS = 300;
  StatementGenerator generator(20240611u, 3);
  std::string statements;
  // Only the text is kept here: checkFiles receives two paths and its options, so the start states
  // that come with the statements are not used.
  for (int i = 0; i < STATEMENTS; ++i) statements += generator.next().text + "\n";
  // The process id keeps test processes running side by side apart, and the label does the same
  // for the option combinations within one process.
  const fs::path dir = fs::temp_directory_path() / ("zelcheck-numeric-" + std::to_string(::getpid()) + "-" +
                                                    GetParam().label);
  fs::create_directories(dir);
  for (const char* version : {"10", "13"}) {
    SCOPED_TRACE(std::string("version ") + version);
    std::string bindings = bindingsTree(GetParam());
    // The offset 7 skips the six letters of BIND_T and the character after them, so the new
    // attributes land inside the node, ahead of those already there.
    bindings.insert(bindings.find("BIND_T") + 7, attr("AD_ZEL_VERSION", version) + attr("GRAD_MAX", "3"));
    std::string input = bindings + statements;
    std::string output = generateText(input);
    // This makes sure the version binding took effect: output with a line break inside a STMTS_T
    // node is expected for "13" and must not appear for "10". Otherwise both rounds could test the
    // same form unnoticed.
    EXPECT_EQ(output.find('\n') + 1 < output.size() && output.find("[ STMTS_T \n") != std::string::npos,
              std::string(version) == "13");
    // The stream is a temporary that is destroyed at the end of the statement, which flushes and
    // closes the file before checkFiles opens it.
    std::ofstream(dir / "input.zel") << input;
    std::ofstream(dir / "generated.zel") << output;
    // The same two files are checked twice: first each statement by itself, then as a program in
    // which later statements see the values earlier ones assigned.
    for (bool program : {false, true}) {
      SCOPED_TRACE(program ? "as a program" : "statement by statement");
      zelcheck::CheckOptions options;
      options.program = program;
      zelcheck::CheckResult result =
          zelcheck::checkFiles((dir / "input.zel").string(), (dir / "generated.zel").string(), options);
      EXPECT_EQ(result.status, 0);
      EXPECT_EQ(result.error, "");
      if (!program) {
        EXPECT_EQ(result.report, "300 statements: 300 agree, 0 differ, 0 not checked\n");
        continue;
      }
      // Carried from statement to statement, values reach zero and some
      // divisions divide by it; those statements cannot be checked.
      std::istringstream lines(result.report);
      std::string line;
      int skipped = 0;
      // Lines before the summary each stand for one skipped statement. The loop ends with the
      // summary still in line, which the last check compares; getline has already removed its line
      // break.
      while (std::getline(lines, line) && line.find(" statements: ") == std::string::npos) {
        EXPECT_NE(line.find("not checked: division by zero at every point tried"), std::string::npos) << line;
        ++skipped;
      }
      // The limit keeps the check meaningful: without it, a report that skipped nearly everything
      // would still satisfy the summary comparison below.
      EXPECT_LT(skipped, 10);
      std::string reasons = skipped ? " (" + std::to_string(skipped) + " division by zero at every point tried)" : "";
      // For 2 skipped statements the summary must read "300 statements: 298 agree, 0 differ, 2 not
      // checked (2 division by zero at every point tried)"; with none skipped the part in brackets
      // is absent.
      EXPECT_EQ(line, "300 statements: " + std::to_string(300 - skipped) + " agree, 0 differ, " +
                          std::to_string(skipped) + " not checked" + reasons);
    }
  }
  // The checks above are EXPECTs, which do not leave the function, so the directory is removed
  // after a failed check too.
  fs::remove_all(dir);
}

// ---- The routines' contract across the generator and the evaluator ---------

// y = 1.5 * x1 + 2.5 * x2 + ... + (k + 0.5) * xk, or y = 2.0 for k = 0, with
// a state holding x1 ... xk.
std::string sumOfTerms(int k, ProgramState& state) {
  // The sum nests to the left, and the matching variables are added to the caller's state. For k =
  // 2 it is 1.5 * x1 + 2.5 * x2 with x1 = 0.25, x2 = 0.5 and D(x2) = {0.5, -1.0, 0.125}; the three
  // components match fixedState's gradientSize.
  std::string sum;
  for (int j = 1; j <= k; ++j) {
    const std::string x = "x" + std::to_string(j);
    std::string term = op("MUL_T", cst(std::to_string(j) + ".5"), val(x));
    sum = j == 1 ? term : op("ADD_T", sum, term);
    state.values[x] = 0.25 * j;
    state.derivatives[x] = {1.0 / j, -0.5 * j, 0.125};
  }
  return assign(val("y"), k == 0 ? cst("2.0") : sum);
}

std::string derivativeName(ZEL* d) {
  // Anything but a derivative of a plain variable gives "", which matches no expected name, so a
  // misplaced argument shows up in the comparison of names.
  return d && d->type() == DERIV_T && d->d() && d->d()->type() == VAR_T ? d->d()->getAttr(NAME_A) : "";
}

// The block's call of a routine, decoded by the contract: the routine, D(y)'s
// variable and the terms' variables, or why it does not decode.
std::string decodeCall(ZEL* block, ad_adj::Routine& routine, std::string& result, std::vector<std::string>& terms) {
  // Assignments to temporaries may precede the call, so the siblings are searched up to the first
  // CALL_T. The outputs are written only after the last check has passed.
  ZEL* call = block->d();
  while (call && call->type() != CALL_T) call = call->r();
  if (!call) return "the block has no call";
  std::optional<ad_adj::Routine> named = ad_adj::routineNamed(call->d()->getAttr(NAME_A));
  if (!named) return std::string("the contract does not name ") + call->d()->getAttr(NAME_A);
  std::vector<ZEL*> args;
  for (ZEL* a = call->d()->r()->d(); a; a = a->r()) args.push_back(a);
  // The number of terms of a counted routine is not in its name, so this layout is provisional for
  // that form. It is computed again below once the count argument has been read.
  ad_adj::CallLayout layout = ad_adj::layoutOf(*named);
  if (named->form == ad_adj::Form::Counted) {
    const char* count = args.empty() ? nullptr : args[ad_adj::CallLayout::COUNT]->getAttr(VALUE_A);
    if (!count) return "the counted call has no count";
    layout = ad_adj::layoutOf(*named, std::stoul(count));
  }
  // This check must come before the arguments are picked out, since the layout's positions index
  // into args without a further test.
  if (args.size() != layout.size()) return "the call has " + std::to_string(args.size()) + " arguments";
  routine = *named;
  result = derivativeName(args[layout.result()]);
  for (std::size_t j = 0; j < layout.terms; ++j) terms.push_back(derivativeName(args[layout.derivative(j)]));
  // The order in which the call lists its terms is not part of what is tested, so the names are
  // sorted here and in the expected list. Both use text order, in which x10 comes before x2.
  std::sort(terms.begin(), terms.end());
  return "";
}

// For every arity the contract names, and one past the largest: the call the
// generator writes decodes to the routine the contract picks, writing D(y)
// from every term, and the evaluator, reading it by the same contract,
// agrees with the reference.
TEST(RoutineContract, EveryArityRoundTripsThroughTheGeneratorAndTheEvaluator) {
  for (int maxArity : {ad_adj::LARGEST_ARITY, -1}) {
    // Options keeps only a pointer to this text, so the string is a named variable that outlives
    // the call of generate.
    const std::string arity = std::to_string(maxArity);
    std::vector<std::string> statements;
    std::vector<ProgramState> starts;
    for (int k = 0; k <= ad_adj::LARGEST_ARITY + 1; ++k) {
      starts.push_back(fixedState());
      // The state is stored first and then filled in place through the reference, so starts[k]
      // ends up holding x1 to xk.
      statements.push_back(sumOfTerms(k, starts.back()));
    }
    std::vector<ZEL*> blocks = generate(Options{"", false, arity.c_str(), true}, statements);
    ASSERT_EQ(blocks.size(), statements.size());
    for (int k = 0; k <= ad_adj::LARGEST_ARITY + 1; ++k) {
      SCOPED_TRACE("GRAD_MAX_ARITY " + arity + ", " + std::to_string(k) + " terms");
      // The routine is given a defined value so that the comparison below remains valid when
      // decodeCall fails and leaves it untouched.
      ad_adj::Routine routine{};
      std::string result;
      std::vector<std::string> terms, expected;
      for (int j = 1; j <= k; ++j) expected.push_back("x" + std::to_string(j));
      std::sort(expected.begin(), expected.end());
      EXPECT_EQ(decodeCall(blocks[k], routine, result, terms), "") << treeText(blocks[k]);
      EXPECT_EQ(routine, ad_adj::routineFor(k, maxArity));
      EXPECT_EQ(result, "y");
      EXPECT_EQ(terms, expected);
      // The decoding above looks only at names and positions; running the block also checks the
      // coefficients, since a call with the right variables and swapped factors would pass the
      // earlier checks.
      EXPECT_EQ(check(statements[k], starts[k], blocks[k]), "");
      blocks[k]->tfree();
    }
  }
}

// Every arity setting appears with and without simplification, so a failure in just one of the two
// points to the simplification pass. The inline form leaves the arity at its default.
const Options ALL_OPTIONS[] = {
    {"call_default_arity", false, nullptr, true},  {"call_default_arity_unsimplified", false, nullptr, false},
    {"call_arity_m1", false, "-1", true},           {"call_arity_m1_unsimplified", false, "-1", false},
    {"call_arity_0", false, "0", true},             {"call_arity_0_unsimplified", false, "0", false},
    {"call_arity_1", false, "1", true},             {"call_arity_1_unsimplified", false, "1", false},
    {"call_arity_2", false, "2", true},             {"call_arity_2_unsimplified", false, "2", false},
    {"call_arity_3", false, "3", true},             {"call_arity_3_unsimplified", false, "3", false},
    {"call_arity_4", false, "4", true},             {"call_arity_4_unsimplified", false, "4", false},
    {"inline", true, nullptr, true},                {"inline_unsimplified", true, nullptr, false},
};

// The label serves as the test's suffix, and googletest accepts only letters, digits and
// underscores there, which is why the arity -1 is spelled m1.
INSTANTIATE_TEST_SUITE_P(AllOptions, GeneratedCode, ::testing::ValuesIn(ALL_OPTIONS),
                         [](const ::testing::TestParamInfo<Options>& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace numeric
