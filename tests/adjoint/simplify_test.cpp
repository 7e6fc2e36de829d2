// The forward simplification pass: copy propagation, constant folding and
// the arithmetic identities of expr2 with the order in which it tests them,
// the handling of calls, and the pass over whole generated blocks; and how
// malformed statements are reported without stopping the pass.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "adjoint_helpers.h"

namespace adjtest {
namespace {

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;
using Lines = std::vector<std::string>;
using Attrs = std::vector<std::pair<std::string, std::string>>;

class Simplify : public AdjointTest {
 protected:
  // expr2 on one expression, outside any statement list.
  double fold(const std::string& expression, PCCTS_AST** result) {
    // The pass state is started for each expression, because expr2 looks variables up among the
    // live definitions.
    a.work().startPass();
    ZEL* tree = read(expression);
    PCCTS_AST* cursor = tree;
    // The two results belong together: the simplified tree comes back through the pointer, and the
    // return value says whether that tree is a known constant.
    double value = a.expr2(&cursor, result);
    EXPECT_EQ(cursor, nullptr) << "the cursor moves past the expression";
    return value;
  }
};

TEST_F(Simplify, WorkedListOfAProduct) {
  // y = a * b as reverse generates it, with t0 = !!loc_3 and d0..d2 = !!adj_0..2.
  const std::string assembly =
      node("CALL_T", attr("NO_SIDE_EFFECT_A", "1"), node("NAME_T", attr("NAME_A", "ad_adj_axpy_2")),
           node("LIST_T", deriv("y"), loc("!!adj_1"), deriv("a"), loc("!!adj_2"), deriv("b")));
  // The statements stand in the order the sweep needs: forward values, initialisations, adjoint
  // updates, assembly call. The assignment to y comes last, so that the updates before it still
  // read the values that the right-hand side used.
  const std::string list = stmts(
      assign(loc("!!loc_3"), mul(val("a"), val("b"))),
      assign(loc("!!adj_0"), num(ONE)), assign(loc("!!adj_1"), num(ZERO)), assign(loc("!!adj_2"), num(ZERO)),
      assign(loc("!!adj_2"), add(loc("!!adj_2"), mul(val("a"), loc("!!adj_0")))),
      assign(loc("!!adj_1"), add(loc("!!adj_1"), mul(val("b"), loc("!!adj_0")))),
      assembly,
      assign(val("y"), loc("!!loc_3")));
  a.getVar(7, "loc");  // a name left from generation; the pass starts a new list

  PCCTS_AST* out = simplify(list);
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(out->type(), STMTS_T);
  // Substituting the copies gives !!adj_2 = 0 + a * 1, which reduces to a, and !!adj_1 likewise to
  // b. The call then takes b and a themselves, no adjoint is read any more, and the five adjoint
  // assignments go. !!loc_3 holds an operator, so it is kept and renumbered to !!loc_0.
  EXPECT_EQ(showAll(out->down()),
            (Lines{"!!loc_0 = a * b", "ad_adj_axpy_2(D(y), b, D(a), a, D(b))", "y = !!loc_0"}));
  // The call is rebuilt with simplified arguments, and its attributes have to be carried over to
  // the new node.
  EXPECT_EQ(attrsOf(out->down()->right()), (Attrs{{"NO_SIDE_EFFECT_A", "1"}}));
  // The name requested with 7 is missing from the list, which is rebuilt from the temporaries that
  // survive.
  EXPECT_EQ(varList(a), "!!loc_0,");
}

TEST_F(Simplify, FoldingAndIdentities) {
  struct Case {
    const char* what;
    std::string expression;
    std::string result;
    double value;  // NOT_A_CONSTANT when the result is not known to be constant
  };
  // The marker is an ordinary double, so a literal with the same value cannot be told from "not
  // constant"; the last case of the table shows that such a product is not folded.
  const double N = NOT_A_CONSTANT;
  // The printed form shows which route was taken. Folding writes the value afresh with fifteen
  // decimals, whereas an identity hands back the operand as written: 1.0 * 5.0 gives
  // 5.000000000000000e+00 by folding and would give 5.0 by the identity. Likewise -1.0 * 0.0 folds
  // to a negative zero, while the zero identity yields a positive one even for -0.0 * x.
  const Case cases[] = {
      {"0 + x", add(num("0.0"), val("x")), "x", N},
      {"x + 0", add(val("x"), num("0.0")), "x", N},
      {"x - 0", sub(val("x"), num("0.0")), "x", N},
      {"0 - x", sub(num("0.0"), val("x")), "-x", N},
      {"1 * x", mul(num("1.0"), val("x")), "x", N},
      {"x * 1", mul(val("x"), num("1.0")), "x", N},
      {"-1 * x", mul(num("-1.0"), val("x")), "-x", N},
      {"x * -1", mul(val("x"), num("-1.0")), "-x", N},
      {"0 * x", mul(num("0.0"), val("x")), ZERO, 0.0},
      {"x * 0", mul(val("x"), num("0.0")), ZERO, 0.0},
      {"-0 * x is a zero too", mul(num("-0.0"), val("x")), ZERO, 0.0},
      {"x / 1", divide(val("x"), num("1.0")), "x", N},
      {"0 / x", divide(num("0.0"), val("x")), ZERO, 0.0},
      {"x / 0 is kept", divide(val("x"), num("0.0")), "x / 0.0", N},
      {"1 / x is kept", divide(num("1.0"), val("x")), "1.0 / x", N},
      {"x + y is kept", add(val("x"), val("y")), "x + y", N},
      {"x * 2 is kept", mul(val("x"), num("2.0")), "x * 2.0", N},
      {"product of constants", mul(num("2.0e0"), num("3.0e0")), "6.000000000000000e+00", 6.0},
      {"sum of constants", add(num("1.5"), num("2.25")), "3.750000000000000e+00", 3.75},
      {"difference of constants", sub(num("1.0"), num("4.0")), "-3.000000000000000e+00", -3.0},
      {"quotient of constants", divide(num("3.0"), num("4.0")), "7.500000000000000e-01", 0.75},
      {"-(-x)", neg(neg(val("x"))), "x", N},
      {"-(2.0)", neg(num("2.0")), "-2.000000000000000e+00", -2.0},
      {"-(-(2.0)) folds from the inside", neg(neg(num("2.0"))), "2.000000000000000e+00", 2.0},
      {"operands after the second are ignored", node("ADD_T", val("x"), num("0.0"), val("z")), "x", N},
      {"-(x + y) is kept", neg(add(val("x"), val("y"))), "-(x + y)", N},
      {"nested folding", add(mul(num("2.0"), num("0.5")), mul(val("x"), num("0.0"))),
       "1.000000000000000e+00", 1.0},
      // Two constants fold before any identity is tried.
      {"1 * 5 folds rather than giving 5 as written", mul(num("1.0"), num("5.0")), "5.000000000000000e+00", 5.0},
      {"0 + 2.5 folds rather than giving 2.5 as written", add(num("0.0"), num("2.5")),
       "2.500000000000000e+00", 2.5},
      {"-1 * 0 folds to -0 rather than giving the zero 0", mul(num("-1.0"), num("0.0")),
       "-0.000000000000000e+00", -0.0},
      {"0 - 2 folds rather than negating", sub(num("0.0"), num("2.0")), "-2.000000000000000e+00", -2.0},
      // Texts that are not read as constants.
      {"integers are not folded", mul(num("2"), num("3")), "2 * 3", N},
      {"an integer 1 is no identity", mul(num("1"), val("x")), "1 * x", N},
      {"a suffixed number is not a constant", mul(num("2.0f"), num("3.0")), "2.0f * 3.0", N},
      {"trailing blanks do not matter", mul(num("2.0 "), num("3.0")), "6.000000000000000e+00", 6.0},
      {"the marker value itself is not a constant", mul(num("1.7976931348623157e308"), num("1.0")),
       "1.7976931348623157e308", N},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PCCTS_AST* result = nullptr;
    double value = fold(c.expression, &result);
    EXPECT_EQ(show(result), c.result);
    // Cases that are not constant are checked here as well, since the marker compares equal to
    // itself.
    EXPECT_EQ(value, c.value);
    // 0.0 and -0.0 compare equal, so the sign needs a check of its own to tell the folded -1 * 0
    // from a plain zero.
    EXPECT_EQ(std::signbit(value), std::signbit(c.value));
  }
}

TEST_F(Simplify, NegationsMadeByIdentitiesKeepTheOperatorsAttributes) {
  const Attrs attrs{{"LINE_A", "3"}};
  // The three expressions reach the same negation by different identities, two of them from a
  // product and one from a difference.
  const std::pair<const char*, std::string> cases[] = {
      {"0 - x", node("SUB_T", attr("LINE_A", "3"), num("0.0"), val("x"))},
      {"-1 * x", node("MUL_T", attr("LINE_A", "3"), num("-1.0"), val("x"))},
      {"x * -1", node("MUL_T", attr("LINE_A", "3"), val("x"), num("-1.0"))},
  };
  for (const auto& [what, expression] : cases) {
    SCOPED_TRACE(what);
    PCCTS_AST* result = nullptr;
    fold(expression, &result);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->type(), MINUS_T);
    // The MINUS_T node replaces a SUB_T or MUL_T node, so it cannot be a plain copy; the
    // attributes of the operator it stands for must be handed to it.
    EXPECT_EQ(attrsOf(result), attrs);
    EXPECT_EQ(show(result), "-x");
  }
}

// Folding goes ahead here, unlike x / 0.0, which is kept because one operand is unknown.
TEST_F(Simplify, DivisionOfConstantsByZeroIsFoldedWithAWarning) {
  struct Case {
    std::string expression;
    std::string warning;
    double value;
  };
  // The sign of the zero matters: 1 / -0 is negative infinity, and the warning prints the zero
  // with its sign. HUGE_VAL is infinity in IEEE arithmetic.
  const Case cases[] = {
      {divide(num("1.0"), num("0.0")), "Dividing by zero: 1/0\n", HUGE_VAL},
      {divide(num("1.0"), num("-0.0")), "Dividing by zero: 1/-0\n", -HUGE_VAL},
      {divide(num("2.5"), num("0.0")), "Dividing by zero: 2.5/0\n", HUGE_VAL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.warning);
    PCCTS_AST* result = nullptr;
    CaptureStderr();
    double value = fold(c.expression, &result);
    EXPECT_EQ(GetCapturedStderr(), c.warning);
    EXPECT_EQ(value, c.value);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->type(), CONST_T);
    char text[100];
    // The expected text is formatted rather than written out, because C libraries may print
    // infinity as inf or as infinity.
    std::snprintf(text, sizeof text, "%.15e", c.value);
    EXPECT_EQ(attrText(result, "VALUE_A"), text);
  }
  // Zero by zero stands outside the table because NaN is unequal to itself, so the equality check
  // used in the loop could not pass.
  PCCTS_AST* result = nullptr;
  CaptureStderr();
  double value = fold(divide(num("0.0"), num("0.0")), &result);
  EXPECT_EQ(GetCapturedStderr(), "Dividing by zero: 0/0\n");
  EXPECT_TRUE(std::isnan(value));
}

// The cases run from replacing reads by copies, through counting reads for each definition, to
// what the pass leaves alone. Surviving temporaries are renumbered, so names in the results often
// differ from those in the input.
TEST_F(Simplify, StatementLists) {
  struct Case {
    const char* what;
    std::string list;
    // The lines are the text after removal and renumbering; a line with the same number as in the
    // input need not be the same definition.
    Lines result;
  };
  // In the case of a temporary defined after its read, !!loc_1 = !!loc_0 * c is met while !!loc_0
  // has no definition, so its read is counted nowhere. When that statement is removed nothing may
  // be released, or the later definition of !!loc_0 would drop from its one read to 0 and vanish
  // although r reads it. In the case where !!loc_0 is superseded later, the read was counted on a
  // * b, is not taken back, and so keeps that line although no surviving statement reads it.
  const Case cases[] = {
      {"a suffixed constant is propagated as a copy but not folded",
       stmts(assign(loc("!!loc_0"), num("2.0f")), assign(val("r"), mul(loc("!!loc_0"), num("3.0")))),
       {"r = 2.0f * 3.0"}},
      {"a decimal constant is propagated and folded",
       stmts(assign(loc("!!loc_0"), num("2.5")), assign(val("r"), mul(loc("!!loc_0"), num("2.0")))),
       {"r = 5.000000000000000e+00"}},
      {"a copy of a variable is propagated",
       stmts(assign(loc("!!loc_0"), val("y")), assign(val("r"), mul(loc("!!loc_0"), val("x")))),
       {"r = y * x"}},
      {"a copy is dropped when the variable it reads is assigned again",
       stmts(assign(loc("!!loc_0"), val("y")), assign(val("y"), num("2.0")),
             assign(val("r"), mul(loc("!!loc_0"), val("x")))),
       {"!!loc_0 = y", "y = 2.0", "r = !!loc_0 * x"}},
      {"a program variable's copy is propagated too",
       stmts(assign(val("y"), val("x")), assign(val("r"), mul(val("y"), val("c")))),
       {"y = x", "r = x * c"}},
      {"a derivative reference does not read a program variable's definition",
       stmts(assign(val("y"), num("2.0")), assign(val("r"), deriv("y"))), {"y = 2.0", "r = D(y)"}},
      {"an operator value is kept and its reads counted",
       stmts(assign(loc("!!loc_0"), mul(val("a"), val("b"))),
             assign(val("r"), add(loc("!!loc_0"), loc("!!loc_0")))),
       {"!!loc_0 = a * b", "r = !!loc_0 + !!loc_0"}},
      {"a replaced read counts on the copy's own definition",
       stmts(assign(loc("!!loc_1"), mul(val("a"), val("b"))), assign(loc("!!loc_2"), loc("!!loc_1")),
             assign(val("r"), mul(loc("!!loc_2"), val("c")))),
       {"!!loc_0 = a * b", "r = !!loc_0 * c"}},
      {"an unread first assignment of a temporary assigned twice goes",
       stmts(assign(loc("!!loc_0"), mul(val("a"), val("b"))), assign(loc("!!loc_0"), mul(val("b"), val("c"))),
             assign(val("r"), mul(loc("!!loc_0"), val("a")))),
       {"!!loc_0 = b * c", "r = !!loc_0 * a"}},
      {"reads before and after a redefinition count on their own definitions",
       stmts(assign(loc("!!loc_0"), mul(val("a"), val("b"))), assign(val("r"), loc("!!loc_0")),
             assign(loc("!!loc_0"), mul(val("b"), val("c"))), assign(val("s"), loc("!!loc_0"))),
       {"!!loc_0 = a * b", "r = !!loc_0", "!!loc_0 = b * c", "s = !!loc_0"}},
      {"a definition superseded unread releases its reads, so a temporary only it read goes too",
       stmts(assign(loc("!!loc_0"), mul(val("a"), val("b"))), assign(loc("!!loc_1"), mul(loc("!!loc_0"), val("c"))),
             assign(loc("!!loc_1"), mul(val("x"), val("y"))), assign(val("r"), loc("!!loc_1"))),
       {"!!loc_0 = x * y", "r = !!loc_0"}},
      {"a removed read of a temporary defined after it releases nothing",
       stmts(assign(loc("!!loc_1"), mul(loc("!!loc_0"), val("c"))), assign(loc("!!loc_0"), mul(val("a"), val("b"))),
             assign(val("r"), loc("!!loc_0")), assign(loc("!!loc_1"), mul(val("x"), val("y")))),
       {"!!loc_0 = a * b", "r = !!loc_0"}},
      {"a read released from a definition superseded later was counted there and stays",
       stmts(assign(loc("!!loc_0"), mul(val("a"), val("b"))), assign(loc("!!loc_1"), mul(loc("!!loc_0"), val("c"))),
             assign(loc("!!loc_1"), mul(val("x"), val("y"))), assign(loc("!!loc_0"), mul(val("x"), val("z"))),
             assign(val("r"), loc("!!loc_1"))),
       {"!!loc_0 = a * b", "!!loc_1 = x * y", "r = !!loc_1"}},
      {"assignments to program variables are never removed",
       stmts(assign(val("y"), mul(val("a"), val("b"))), assign(val("y"), num("2.0"))),
       {"y = a * b", "y = 2.0"}},
      {"call arguments after the first are simplified",
       stmts(call("f", deriv("y"), mul(num("2.0"), num("0.5")), add(num("0.0"), deriv("x")))),
       {"f(D(y), " + ONE + ", D(x))"}},
      {"the first argument of a call is copied unchanged",
       stmts(assign(loc("!!adj_3"), val("x")), call("ad_adj_axpy_1", loc("!!adj_3"), loc("!!adj_3"), deriv("x"))),
       {"ad_adj_axpy_1(!!adj_0, x, D(x))"}},
      {"children of an assignment after the second are dropped",
       stmts(node("ASSGN_T", val("r"), val("x"), val("z"))), {"r = x"}},
      {"children of a call after its list are dropped",
       stmts(node("CALL_T", node("NAME_T", attr("NAME_A", "f")), node("LIST_T", deriv("y")), val("z"))),
       {"f(D(y))"}},
      {"a call defines nothing",
       stmts(assign(loc("!!loc_0"), val("y")), call("g", deriv("y"), val("y")),
             assign(val("r"), loc("!!loc_0"))),
       {"g(D(y), y)", "r = y"}},
      {"reads inside other statements are not counted",
       stmts(assign(loc("!!loc_4"), mul(val("a"), val("b"))), node("IF_T", loc("!!loc_4"))),
       {"IF_T(!!loc_0)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new generator per case keeps definitions, use counts and the variable list of one list out
    // of the next.
    Adjoint fresh;
    fresh.declareType("adj", 0, 1, "scalar");
    fresh.declareType("loc", 0, 1, "scalar");
    ZEL* tree = read(c.list);
    // Taken before the pass, as the tree is compared with itself afterwards.
    const std::string before = textOf(tree);
    PCCTS_AST* cursor = tree;
    PCCTS_AST* out = nullptr;
    fresh.stmt_list2(&cursor, &out);
    ASSERT_NE(out, nullptr);
    // The comparison covers the whole list in order, so a statement that should have been removed
    // fails it just as a missing one does.
    EXPECT_EQ(showAll(out->down()), c.result);
    EXPECT_EQ(textOf(tree), before) << "the pass builds new nodes only";
    EXPECT_EQ(cursor, nullptr);

    // On the sweep's own block the pass takes the nodes themselves: the
    // same result, and the block is left without statements.
    Adjoint consuming;
    consuming.declareType("adj", 0, 1, "scalar");
    consuming.declareType("loc", 0, 1, "scalar");
    // The list is read again, because this variant takes nodes out of its input and would
    // otherwise spoil the tree compared above.
    ZEL* block = read(c.list);
    out = consuming.simplifySweepBlock(block);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(showAll(out->down()), c.result);
    // An empty block confirms that the statements were moved and not copied; a caller must not
    // look for them in the block afterwards.
    EXPECT_EQ(block->down(), nullptr);
  }
}

// y = (a + b) * c through the whole rule: sweep, block and pass.
TEST_F(Simplify, GeneratedBlockOfASumTimesAVariable) {
  // The operand a + b is used twice, once as a factor and once as the partial for c, which is what
  // keeps !!loc_0 alive in the result.
  ZEL* stmt = read(assign(val("y"), mul(add(val("a"), val("b")), val("c"))));
  PCCTS_AST* cursor = stmt;
  PCCTS_AST* block = nullptr;
  a.reverse(&cursor, &block);
  ASSERT_NE(block, nullptr);
  // Tracing the adjoints: !!adj_1 = 0 + c * 1 becomes c, then !!adj_2 and !!adj_3 = 0 + 1 * c
  // become c as well, and !!adj_4 becomes !!loc_0. So a and b both get the factor c, and c gets
  // the sum.
  EXPECT_EQ(showAll(block->down()), (Lines{"!!loc_0 = a + b", "!!loc_1 = !!loc_0 * c",
                                           "ad_adj_axpy_n(3, D(y), c, D(a), c, D(b), !!loc_0, D(c))",
                                           "y = !!loc_1"}));
  EXPECT_EQ(varList(a), "!!loc_0,!!loc_1,");
}

TEST(SimplifyDriver, WithoutOptimisationEveryTemporaryStaysDeclared) {
  Adjoint driver;
  // The binding has to be set before process is called, as it decides whether the simplification
  // pass runs on the block.
  driver.setBinding(GRAD_NO_OPTIMIZE, "1");
  ZEL* out = driver.process(read(assign(val("z"), mul(val("u"), val("w")))));
  ASSERT_NE(out, nullptr);
  // This is the raw output of the sweep: saved values, initialisations, updates with the right
  // operand first, the assembly call, and the assignment itself last. The terms 0 + w * 1 that the
  // pass would reduce are still spelled out.
  EXPECT_EQ(showAll(out->down()),
            (Lines{"!!loc_0 = u * w", "!!adj_0 = " + ONE, "!!adj_1 = " + ZERO, "!!adj_2 = " + ZERO,
                   "!!adj_2 = !!adj_2 + (u * !!adj_0)", "!!adj_1 = !!adj_1 + (w * !!adj_0)",
                   "ad_adj_axpy_n(2, D(z), !!adj_1, D(u), !!adj_2, D(w))", "z = !!loc_0"}));
  // The names stand in order of allocation. The adjoints come first because the operator's local
  // is made after its operands have been visited.
  EXPECT_EQ(attrText(out, VARS_A), "!!adj_0,!!adj_1,!!adj_2,!!loc_0,");
}

TEST_F(Simplify, MalformedStatementsAreReportedAndThePassGoesOn) {
  const std::string missingNode = "parse error: expected any token/tree found found NULL tree\n";
  // The same well-formed statement follows the faulty one in each list and needs simplifying
  // itself, so r = x proves that the pass worked on it and did not just copy it.
  const std::string following = assign(val("r"), add(num("0.0"), val("x")));
  // The faults sit at different depths: in the call's list, in the call itself, in an assignment
  // without children, and inside an operand. The report names a token where one particular kind
  // was required, and uses the general text where any node would have done.
  const std::pair<std::string, std::string> cases[] = {
      {node("CALL_T", node("NAME_T", attr("NAME_A", "f"))), "parse error: expected token 17 found NULL tree\n"},
      {node("CALL_T", node("NAME_T", attr("NAME_A", "f")), val("x")),
       "parse error: expected token 17 found token 36\n"},
      {node("CALL_T", node("NAME_T", attr("NAME_A", "f")), node("LIST_T")), missingNode},
      {node("CALL_T"), missingNode},
      {node("ASSGN_T"), missingNode},
      {assign(val("s"), add(node("VAL_T"), val("x"))), missingNode},
      {assign(val("s"), node("DERIV_T", attr("NAME_A", "adj"))), missingNode},
  };
  for (const auto& [statement, report] : cases) {
    SCOPED_TRACE(statement);
    Adjoint fresh;
    fresh.declareType("loc", 0, 1, "scalar");
    ZEL* tree = read(stmts(statement, following));
    PCCTS_AST* cursor = tree;
    PCCTS_AST* out = nullptr;
    CaptureStderr();
    fresh.stmt_list2(&cursor, &out);
    // The exact comparison also shows that one faulty statement gives one report and that the
    // statement after it adds none.
    EXPECT_EQ(GetCapturedStderr(), report);
    ASSERT_NE(out, nullptr);
    ASSERT_NE(out->down(), nullptr);
    // Just the last statement is compared, which leaves open what the faulty one may have
    // contributed before it.
    EXPECT_EQ(show(out->down()->tail()), "r = x");
  }
}

TEST_F(Simplify, ListRuleNeedsAStatementList) {
  // Neither a lone assignment nor a null tree matches the rule. This differs from a faulty
  // statement inside a list, where a list is still produced.
  const std::pair<const char*, std::string> cases[] = {
      {"parse error: in rule stmt_list2, no viable alternative for tree\n", assign(val("r"), val("x"))},
      {"parse error: in rule stmt_list2, no viable alternative for NULL tree\n", ""},
  };
  for (const auto& [report, text] : cases) {
    SCOPED_TRACE(report);
    PCCTS_AST* tree = text.empty() ? nullptr : read(text);
    PCCTS_AST* cursor = tree;
    PCCTS_AST* out = nullptr;
    CaptureStderr();
    a.stmt_list2(&cursor, &out);
    EXPECT_EQ(GetCapturedStderr(), report);
    EXPECT_EQ(out, nullptr);
    // The cursor still points at the start, so the caller can see that nothing was consumed; for
    // the null tree it stays null.
    EXPECT_EQ(cursor, tree);
  }
}

}  // namespace
}  // namespace adjtest
