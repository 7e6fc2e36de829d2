// The expression sweep: forward statements into "loc" temporaries, adjoint
// temporaries initialised to zero, adjoint statements in reverse evaluation
// order with each operator's local partials, and one gradient term per
// occurrence of an active variable; and how malformed expressions are
// rejected.
#include <gtest/gtest.h>

#include "adjoint_helpers.h"

namespace adjtest {
namespace {

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;
using Lines = std::vector<std::string>;

using ExprSweep = AdjointTest;

TEST_F(ExprSweep, WorkedExampleSumTimesVariable) {
  PCCTS_AST* result = sweep(mul(add(val("a"), val("b")), val("c")));

  // A local is numbered when its operator is finished, so the inner sum gets !!loc_0 before the
  // product that reads it.
  EXPECT_EQ(showAll(a.work().sweep.saveStmts), (Lines{"!!loc_0 = a + b", "!!loc_1 = !!loc_0 * c"}));
  // Adjoints are numbered on the way down instead: the sum takes !!adj_1 before its operands take
  // !!adj_2 and !!adj_3. The statement's own adjoint starts at one, the others at zero because
  // contributions are added into them.
  EXPECT_EQ(showAll(a.work().sweep.adjInitStmts),
            (Lines{"!!adj_0 = " + ONE,    // the statement's adjoint, made first
                   "!!adj_1 = " + ZERO,   // a + b
                   "!!adj_2 = " + ZERO,   // a
                   "!!adj_3 = " + ZERO,   // b
                   "!!adj_4 = " + ZERO}));  // c
  // An operator passes its adjoint to the right operand first, then to the left. The product's
  // statements must precede the sum's, since the sum reads !!adj_1 and that is complete only after
  // the second line.
  EXPECT_EQ(showAll(a.work().sweep.partialStmts), (Lines{"!!adj_4 = !!adj_4 + (!!loc_0 * !!adj_0)",
                                            "!!adj_1 = !!adj_1 + (c * !!adj_0)",
                                            "!!adj_3 = !!adj_3 + (" + ONE + " * !!adj_1)",
                                            "!!adj_2 = !!adj_2 + (" + ONE + " * !!adj_1)"}));
  // Unlike the partials, the terms run in source order, as pairs of an adjoint and its derivative
  // reference. The six siblings here make three terms.
  EXPECT_EQ(showAll(a.work().sweep.assembleArgs), (Lines{"!!adj_2", "D(a)", "!!adj_3", "D(b)", "!!adj_4", "D(c)"}));
  EXPECT_EQ(a.work().sweep.numTerms, 3);
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(result->type(), LOC_T);
  EXPECT_EQ(show(result), "!!loc_1");
  // The result is a node of its own without siblings, ready to become the right-hand side of
  // another assignment.
  EXPECT_EQ(result->right(), nullptr);
  EXPECT_EQ(a.work().sweep.locCount, 2);
  EXPECT_EQ(a.work().sweep.adjCount, 5);
}

TEST_F(ExprSweep, PartialsByOperator) {
  struct Case {
    const char* what;
    std::string rhs;
    Lines saves;
    int adjoints;  // adj temporaries allocated, the statement's own included
    Lines partials;
    // Adjoint and derivative reference alternate, so two entries stand for one term.
    Lines terms;
    std::string result;
  };
  // An adjoint statement adds to the old value instead of replacing it; these two prefixes are the
  // shared left parts for the second and first operand.
  const std::string adj2 = "!!adj_2 = !!adj_2 + ";
  const std::string adj1 = "!!adj_1 = !!adj_1 + ";
  // The quotient reuses its saved value: the partial for y is -(x / y) / y. With x = 6 and y = 3
  // the local holds 2 and the partial is -2 / 3, the same as -6 / 9 from -x / (y * y). Constants,
  // VAR_T operands and calls get neither an adjoint nor a term, so 2.0 * x allocates two adjoints
  // where x * y allocates three.
  const Case cases[] = {
      {"sum", add(val("x"), val("y")), {"!!loc_0 = x + y"}, 3,
       {adj2 + "(" + ONE + " * !!adj_0)", adj1 + "(" + ONE + " * !!adj_0)"},
       {"!!adj_1", "D(x)", "!!adj_2", "D(y)"}, "!!loc_0"},
      {"difference", sub(val("x"), val("y")), {"!!loc_0 = x - y"}, 3,
       {adj2 + "(" + MINUS_ONE + " * !!adj_0)", adj1 + "(" + ONE + " * !!adj_0)"},
       {"!!adj_1", "D(x)", "!!adj_2", "D(y)"}, "!!loc_0"},
      {"product", mul(val("x"), val("y")), {"!!loc_0 = x * y"}, 3,
       {adj2 + "(x * !!adj_0)", adj1 + "(y * !!adj_0)"},
       {"!!adj_1", "D(x)", "!!adj_2", "D(y)"}, "!!loc_0"},
      {"quotient", divide(val("x"), val("y")), {"!!loc_0 = x / y"}, 3,
       {adj2 + "(((-!!loc_0) / y) * !!adj_0)", adj1 + "((" + ONE + " / y) * !!adj_0)"},
       {"!!adj_1", "D(x)", "!!adj_2", "D(y)"}, "!!loc_0"},
      {"negation", neg(val("x")), {"!!loc_0 = -x"}, 2,
       {adj1 + "(" + MINUS_ONE + " * !!adj_0)"}, {"!!adj_1", "D(x)"}, "!!loc_0"},
      {"constant factor gets no adjoint", mul(num("2.0"), val("x")), {"!!loc_0 = 2.0 * x"}, 2,
       {adj1 + "(2.0 * !!adj_0)"}, {"!!adj_1", "D(x)"}, "!!loc_0"},
      {"square: one term per occurrence", mul(val("x"), val("x")), {"!!loc_0 = x * x"}, 3,
       {adj2 + "(x * !!adj_0)", adj1 + "(x * !!adj_0)"},
       {"!!adj_1", "D(x)", "!!adj_2", "D(x)"}, "!!loc_0"},
      {"sum with one operand", node("ADD_T", val("x")), {"!!loc_0 = ADD_T(x)"}, 2,
       {adj1 + "(" + ONE + " * !!adj_0)"}, {"!!adj_1", "D(x)"}, "!!loc_0"},
      {"passive variable operand", add(var("p"), val("x")), {"!!loc_0 = VAR_T{p} + x"}, 2,
       {adj1 + "(" + ONE + " * !!adj_0)"}, {"!!adj_1", "D(x)"}, "!!loc_0"},
      {"call operand, its argument gives no term", mul(val("x"), call("f", val("z"))),
       {"!!loc_0 = x * f(z)"}, 2, {adj1 + "(f(z) * !!adj_0)"}, {"!!adj_1", "D(x)"}, "!!loc_0"},
      {"nested operators number locals as they finish", sub(neg(val("x")), mul(val("y"), num("3.0"))),
       {"!!loc_0 = -x", "!!loc_1 = y * 3.0", "!!loc_2 = !!loc_0 - !!loc_1"}, 5,
       // adj_1: -x, adj_2: x, adj_3: y * 3.0, adj_4: y
       {"!!adj_3 = !!adj_3 + (" + MINUS_ONE + " * !!adj_0)", adj1 + "(" + ONE + " * !!adj_0)",
        "!!adj_4 = !!adj_4 + (3.0 * !!adj_3)", "!!adj_2 = !!adj_2 + (" + MINUS_ONE + " * !!adj_1)"},
       {"!!adj_2", "D(x)", "!!adj_4", "D(y)"}, "!!loc_2"},
      {"operands after the second are ignored", node("MUL_T", val("x"), val("y"), val("z")),
       {"!!loc_0 = x * y"}, 3, {adj2 + "(x * !!adj_0)", adj1 + "(y * !!adj_0)"},
       {"!!adj_1", "D(x)", "!!adj_2", "D(y)"}, "!!loc_0"},
      {"single constant", num("2.0"), {}, 1, {}, {}, "2.0"},
      {"single variable", val("x"), {}, 1, {}, {"!!adj_0", "D(x)"}, "x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Adjoint fresh;  // each case starts from its own generator
    fresh.declareType("i", 0, 0, "scalar");
    fresh.declareType("adj", 0, 1, "scalar");
    fresh.declareType("loc", 0, 1, "scalar");
    fresh.resetStatementState();
    ZEL* tree = read(c.rhs);
    // Allocated before the sweep so that it takes number 0; the numbers expected in the table
    // count on operands starting at !!adj_1.
    ZEL* adj = fresh.allocAdjoint(1.0);
    PCCTS_AST* cursor = tree;
    PCCTS_AST* result = nullptr;
    fresh.expr(&cursor, &result, adj);

    EXPECT_EQ(showAll(fresh.work().sweep.saveStmts), c.saves);
    Lines inits{"!!adj_0 = " + ONE};
    // Counting starts at 1 because !!adj_0 is already in the list with the value one. For x * y,
    // adjoints is 3, which adds !!adj_1 and !!adj_2.
    for (int i = 1; i < c.adjoints; ++i) inits.push_back("!!adj_" + std::to_string(i) + " = " + ZERO);
    EXPECT_EQ(showAll(fresh.work().sweep.adjInitStmts), inits);
    EXPECT_EQ(showAll(fresh.work().sweep.partialStmts), c.partials);
    EXPECT_EQ(showAll(fresh.work().sweep.assembleArgs), c.terms);
    EXPECT_EQ(fresh.work().sweep.numTerms, static_cast<int>(c.terms.size() / 2));
    // For a lone constant or variable no local is made, and the result is the operand itself.
    EXPECT_EQ(show(result), c.result);
    EXPECT_EQ(cursor, nullptr) << "the cursor moves past the expression";
  }
}

TEST_F(ExprSweep, SquareGivesTwoEqualDerivativeReferences) {
  sweep(mul(val("x"), val("x")));
  ZEL* d1 = a.work().sweep.assembleArgs->r();
  // The siblings are !!adj_1, D(x), !!adj_2, D(x), so one step reaches the first reference and two
  // more reach the second.
  ZEL* d2 = d1->r()->r();
  ASSERT_NE(d2, nullptr);
  // The two must be separate nodes: sibling links are stored in the nodes, so one node cannot
  // stand at two places in the list.
  EXPECT_NE(d1, d2);
  EXPECT_EQ(textOf(d1), textOf(d2));
  EXPECT_EQ(textOf(d1), canonical(deriv("x")));
}

TEST_F(ExprSweep, PassiveOperandsAreCopiedUnchangedAndTheInputIsUntouched) {
  const std::string passiveCall = call("f", val("z"), node("ARRAY_T", attr("NAME_A", "v"), num("1")));
  // The expression is p + x * f(..), so x is the one active operand even though z is a value node
  // too, because it sits inside the call.
  const std::string input = add(var("p"), mul(val("x"), passiveCall));
  ZEL* tree = read(input);
  ZEL* adj = a.allocAdjoint(1.0);
  PCCTS_AST* cursor = tree;
  PCCTS_AST* result = nullptr;
  a.expr(&cursor, &result, adj);

  // The text is compared after the sweep, so a node moved out of the input or altered in place
  // would show up here.
  EXPECT_EQ(textOf(tree), canonical(input)) << "the sweep builds new nodes only";
  // saveStmts: !!loc_0 = x * f(..), then !!loc_1 = p + !!loc_0.
  ZEL* product = a.work().sweep.saveStmts->d()->r();
  ASSERT_EQ(product->type(), MUL_T);
  EXPECT_EQ(textOf(product->d()->r()), canonical(passiveCall));
  ZEL* sum = a.work().sweep.saveStmts->r()->d()->r();
  ASSERT_EQ(sum->type(), ADD_T);
  EXPECT_EQ(textOf(sum->d()), canonical(var("p")));
  EXPECT_EQ(a.work().sweep.numTerms, 1);
  // The product took !!adj_1 and x took !!adj_2; p used up no number although it is the first
  // operand.
  EXPECT_EQ(showAll(a.work().sweep.assembleArgs), (Lines{"!!adj_2", "D(x)"}));
}

TEST_F(ExprSweep, ForwardStatementCarriesTheOperatorsAttributes) {
  sweep(node("MUL_T", attr("LINE_A", "7"), attr("FILE_A", "m.c"), val("x"), val("y")));
  // Both nodes made for the operator, the assignment to the local and the operator copied below
  // it, are expected to carry this list in the same order.
  const std::vector<std::pair<std::string, std::string>> expected{{"LINE_A", "7"}, {"FILE_A", "m.c"}};
  ASSERT_NE(a.work().sweep.saveStmts, nullptr);
  EXPECT_EQ(a.work().sweep.saveStmts->type(), ASSGN_T);
  EXPECT_EQ(attrsOf(a.work().sweep.saveStmts), expected);
  EXPECT_EQ(attrsOf(a.work().sweep.saveStmts->d()->r()), expected) << "the saved operator keeps them too";
  EXPECT_EQ(show(a.work().sweep.saveStmts), "!!loc_0 = x * y");
}

TEST_F(ExprSweep, InlineTermsAreIndexedProducts) {
  a.options.inlineGrad = 1;
  sweep(mul(val("x"), val("y")));
  // With inlineGrad set, a term is one product node instead of a pair of siblings, so the list has
  // two entries for two terms. The adjoint statements are the same as without the option.
  EXPECT_EQ(showAll(a.work().sweep.assembleArgs), (Lines{"!!adj_1 * D(x)[!!i_0]", "!!adj_2 * D(y)[!!i_0]"}));
  EXPECT_EQ(a.work().sweep.numTerms, 2) << "terms, not siblings, are counted";
  EXPECT_EQ(showAll(a.work().sweep.partialStmts), (Lines{"!!adj_2 = !!adj_2 + (x * !!adj_0)",
                                            "!!adj_1 = !!adj_1 + (y * !!adj_0)"}));
}

TEST_F(ExprSweep, NumberingStartsAgainForEveryStatement) {
  sweep(add(val("a"), val("b")));
  // Without the reset the second sweep would go on from !!loc_1 and append to the lists of the
  // first; after it both the counters and the lists start empty.
  a.resetStatementState();
  sweep(mul(val("c"), val("d")));
  EXPECT_EQ(showAll(a.work().sweep.saveStmts), (Lines{"!!loc_0 = c * d"}));
  EXPECT_EQ(show(a.work().sweep.adjInitStmts), "!!adj_0 = " + ONE);
  EXPECT_EQ(showAll(a.work().sweep.assembleArgs), (Lines{"!!adj_1", "D(c)", "!!adj_2", "D(d)"}));
}

TEST_F(ExprSweep, MalformedExpressionsAreReportedAndGiveNoResult) {
  // The first report is for a place where an operand is absent, the second for one holding a node
  // the rule does not accept.
  const std::string nullTree = "parse error: in rule expr, no viable alternative for NULL tree\n";
  const std::string badTree = "parse error: in rule expr, no viable alternative for tree\n";
  struct Case {
    const char* what;
    std::string rhs;
    std::string report;
  };
  // The faulty operand is tried on the left, on the right and at the root, because an error deep
  // in the recursion has to reach the outermost call and leave no partial result there.
  const Case cases[] = {
      {"sum without operands", node("ADD_T"), nullTree},
      {"negation without operand", node("MINUS_T"), nullTree},
      {"product with one operand", node("MUL_T", val("x")), nullTree},
      {"quotient with one operand", node("DIV_T", val("x")), nullTree},
      {"value without child", node("VAL_T"), "parse error: expected any token/tree found found NULL tree\n"},
      {"value without child as operand", mul(node("VAL_T"), val("y")),
       "parse error: expected any token/tree found found NULL tree\n"},
      {"modulo", node("MOD_T", val("x"), val("y")), badTree},
      {"modulo as left operand", add(node("MOD_T", val("x"), val("y")), val("z")), badTree},
      {"modulo as right operand", sub(val("z"), node("MOD_T", val("x"), val("y"))), badTree},
      {"assignment inside", add(val("x"), assign(val("y"), val("z"))), badTree},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Adjoint fresh;
    fresh.declareType("adj", 0, 1, "scalar");
    fresh.declareType("loc", 0, 1, "scalar");
    fresh.resetStatementState();
    ZEL* tree = read(c.rhs);
    ZEL* adj = fresh.allocAdjoint(1.0);
    PCCTS_AST* cursor = tree;
    PCCTS_AST* result = nullptr;
    // Capturing starts just before the call, and reading the text ends it, so a case sees just its
    // own report.
    CaptureStderr();
    fresh.expr(&cursor, &result, adj);
    EXPECT_EQ(GetCapturedStderr(), c.report);
    EXPECT_EQ(result, nullptr);
    // An unmoved cursor together with a null result lets the caller tell a failed match from an
    // expression that was consumed.
    EXPECT_EQ(cursor, tree) << "after an error the cursor is not moved";
  }
}

TEST_F(ExprSweep, MalformedRightHandSideGivesNoBlock) {
  ZEL* stmt = read(assign(val("y"), node("MUL_T", val("x"))));
  PCCTS_AST* cursor = stmt;
  PCCTS_AST* block = nullptr;
  CaptureStderr();
  // The error occurs in expr, one level below, and reverse passes it on: no block is built from
  // the statements saved so far and the cursor stays on the assignment.
  a.reverse(&cursor, &block);
  EXPECT_EQ(GetCapturedStderr(), "parse error: in rule expr, no viable alternative for NULL tree\n");
  EXPECT_EQ(block, nullptr);
  EXPECT_EQ(cursor, stmt);
}

// The driver leaves out the statement it could not match and goes on.
TEST(ExprDriver, MalformedStatementIsLeftOutOfTheOutput) {
  Adjoint driver;
  ZEL* trees = read(assign(val("y"), node("DIV_T", val("x"))));
  // The statements are siblings, so the driver must still follow the right link of the one it
  // could not match to reach this one.
  trees->setRight(read(assign(val("z"), mul(val("u"), val("w")))));
  CaptureStderr();
  ZEL* out = driver.process(trees);
  EXPECT_EQ(GetCapturedStderr(), "parse error: in rule expr, no viable alternative for NULL tree\n");
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(out->right(), nullptr) << "one block only";
  // The pass has run on this block. !!adj_1 was 0 + w * 1 and !!adj_2 was 0 + u * 1, so the call
  // receives w and u directly, and the adjoint temporaries, no longer read, are gone.
  EXPECT_EQ(showAll(out->down()),
            (Lines{"!!loc_0 = u * w", "ad_adj_axpy_n(2, D(z), w, D(u), u, D(w))", "z = !!loc_0"}));
  // The attribute lists the names the finished block still uses, which leaves just the one local
  // to declare.
  EXPECT_EQ(attrText(out, VARS_A), "!!loc_0,");
}

}  // namespace
}  // namespace adjtest
