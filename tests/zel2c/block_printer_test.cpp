// The block printer on hand-made trees: every node kind the generator
// writes (copies, ad_adj_axpy_n, _K and _0, the unrolled twin of _K for a
// D(y) that is also a term, inline loops with sums and with
// zero, intrinsics' calls), the parentheses C's precedence needs, the casts
// of the variadic partials, the declarations and the indentation, the
// faults it refuses, and F_b's saves and way back (reverse mode). Each
// expected text is worked out from the tree by hand.
#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "block_printer.h"
#include "runtime/routine_contract.h"
#include "tree_text.h"
#include "cfront/chain_failure.h"

namespace {

using zel2ctest::treeOf;

// Pieces of trees in the text form.
std::string V(const std::string& name) { return "[ VAL_T [ VAR_T [+ NAME_A = " + name + " +] ] ]"; }
// A passive leaf, a VAR_T with no VAL_T or DERIV_T around it: its text goes out as it stands, in
// parentheses if it does not stand alone, and is not looked up in names(). P("p") prints p, P("n -
// 1") prints (n - 1). Inside V and D the same node holds a key of names() instead.
std::string P(const std::string& text) { return "[ VAR_T [+ NAME_A = " + text + " +] ]"; }
// The constant's text is kept as spelled, so "2.0f" and "-1.000000000000000e+00" reach the output
// unchanged. loop() also passes ad_GRAD_MAX this way.
std::string C(const std::string& text) { return "[ CONST_T [+ VALUE_A = " + text + " +] ]"; }
// The caller gives the name without its "!!" mark, which is added here, whereas the vars argument
// of block() needs the mark written out. L("loc_0") prints ad_loc_0, provided that the block lists
// !!loc_0.
std::string L(const std::string& name) { return "[ LOC_T [+ NAME_A = !!" + name + " +] ]"; }
// The whole derivative object of an active variable. The name must be a key of names(), whose
// second text is printed: D("a[i + 1]") gives (d_a + (i + 1) * ad_GRAD_MAX). The object's own
// name, adj, must be among the derivativeObjects of bindings().
std::string D(const std::string& name) { return "[ DERIV_T [+ NAME_A = adj +] [ VAR_T [+ NAME_A = " + name + " +] ] ]"; }
// One component of a derivative object, with the index fixed to i_0, the counter that loop() runs.
// It therefore belongs inside loop(), in a block whose vars list !!i_0; Di("w") then prints
// d_w[ad_i_0].
std::string Di(const std::string& name) {
  return "[ DERIV_T [+ NAME_A = adj +] [ VAR_T [+ NAME_A = " + name + " +] ] [ LIST_T " + L("i_0") + " ] ]";
}
// Leaving out b makes a node with one operand. For MINUS_T, ADD_T and SUB_T that is a sign, so
// op("SUB_T", V("y")) prints -y; a MUL_T with one operand is a fault, which the ProductOfOne
// refusal relies on.
std::string op(const std::string& type, const std::string& a, const std::string& b = "") {
  return "[ " + type + " " + a + " " + b + " ]";
}
// Puts a blank after each part, the last one too, so callers can append the closing bracket
// directly.
std::string join(std::initializer_list<std::string> parts) {
  std::string text;
  for (const std::string& part : parts) text += part + " ";
  return text;
}
// The first part is the target and the parts after it are the right side. Several right sides mean
// their sum: a target followed by three products prints as target = first + second + third;, as in
// InlineSum.
std::string assign(std::initializer_list<std::string> parts) { return "[ ASSGN_T " + join(parts) + "]"; }
// The arguments follow the routine's own order: target, then partial and derivative object by
// turns, with ad_adj_axpy_n taking its count of terms in front. So ad_adj_axpy_K has 1 + 2K
// arguments and ad_adj_axpy_n has 2 + 2n, for instance 6 when n is 2.
std::string call(const std::string& routine, std::initializer_list<std::string> args) {
  return "[ CALL_T [+ NO_SIDE_EFFECT_A = 1 +] [ NAME_T [+ NAME_A = " + routine + " +] ] [ LIST_T " + join(args) +
         "] ]";
}
// The children are counter, start, bound and step, in that order, which print as for (ad_i_0 = 0;
// ad_i_0 < ad_GRAD_MAX; ad_i_0 += 1). The counter is a temporary like the others, so the enclosing
// block must list !!i_0 or the tree is refused.
std::string loop(const std::string& body) {
  return "[ FOR_LOOP_T " + L("i_0") + " " + C("0") + " " + C("ad_GRAD_MAX") + " " + C("1") + " [ STMTS_T " + body +
         " ] ]";
}
// vars is the raw VARS_A text, each name with its "!!" and a comma after it, the last one
// included: "!!loc_0,!!loc_1,".
std::string block(const std::string& vars, std::initializer_list<std::string> statements) {
  std::string text = "[ STMTS_T ";
  // With empty vars the attribute is left out altogether, so the block declares nothing and a
  // temporary used in it is refused.
  if (!vars.empty()) text += "[+ VARS_A = " + vars + " +] ";
  return text + join(statements) + "]";
}

// Zero times gives the empty text, which the arity loop below needs for ad_adj_axpy_0 and its lone
// target.
std::string repeated(const std::string& text, int times) {
  std::string all;
  for (int i = 0; i < times; ++i) all += text;
  return all;
}

// ad_adj_axpy_32(D(w), p, D(x), ... 32 terms).
std::string call32() {
  // Written out as text because call() takes a braced list, whose length is fixed where it is
  // written. The list here has 1 + 2 * 32 = 65 arguments.
  return "[ CALL_T [ NAME_T [+ NAME_A = ad_adj_axpy_32 +] ] [ LIST_T " + D("w") + " " +
         repeated(P("p") + " " + D("x") + " ", 32) + "] ]";
}

// What the printer knows about types in these tests. The refusals depend on what is absent: no tmp
// among the temporaries and no tan among the derivative objects, so adding either here would break
// their cases.
zel2c::ReturnBindings bindings() {
  zel2c::ReturnBindings b;
  // The key is the part of a temporary's name between "!!" and the number: !!loc_3 is a double and
  // !!i_0 an int. Names of one type share a declaration, and each type has a declaration of its
  // own.
  b.temporaryTypes = {{"loc", "double"}, {"adj", "double"}, {"i", "int"}};
  // The name adj serves twice: here it is the object that D and Di name, above it is the type of
  // scalar temporaries such as !!adj_0. The two uses are told apart by the node, DERIV_T or LOC_T.
  b.derivativeObjects = {"adj"};
  return b;
}

// The plan's active variables: the key is the name in the tree, followed by the C text of the
// value and that of the derivative pointer. The name z must stay out, since NameNotInThePlan
// expects it to be unknown.
const std::map<std::string, cfront::ActiveRef>& names() {
  // The last two entries test parentheses. The pointer for a[i + 1] already has its own, so a
  // subscript can follow it directly. Neither text of q has any, and the printer must add them:
  // without them *q[0] would mean *(q[0]), and d_q + k * ad_GRAD_MAX[0] would subscript the wrong
  // operand.
  static const std::map<std::string, cfront::ActiveRef> map = {
      {"x", {"x", "d_x"}},
      {"y", {"y", "d_y"}},
      {"w", {"w", "d_w"}},
      {"e", {"e", "d_e"}},
      {"s", {"s", "d_s"}},
      {"t", {"t", "d_t"}},
      {"u", {"u", "d_u"}},
      {"a[i + 1]", {"a[i + 1]", "(d_a + (i + 1) * ad_GRAD_MAX)"}},
      {"q", {"*q", "d_q + k * ad_GRAD_MAX"}},
  };
  return map;
}

// Prints one tree with a new printer, so that no temporaries carry over between cases. Tests about
// what a printer keeps from one block to the next build their own printer instead.
std::string printed(const std::string& tree, const std::string& indent = "") {
  zel2c::ReturnBindings b = bindings();
  zel2c::BlockPrinter printer(b);
  std::string out;
  // The object that treeOf returns is a temporary that lives until the end of this statement, so
  // the pointer from get() may be used during print but not after it.
  printer.print(treeOf(tree).get(), names(), indent, out);
  return out;
}

// Turns a refusal into its message, so that a test can compare it as plain text. An exception of
// another type is not caught here and fails the test that called.
std::string refusal(const std::string& tree) {
  try {
    printed(tree);
  } catch (const cfront::ChainFailure& error) {
    return error.text;
  }
  // Reached when nothing was thrown. The text equals no expected message, so a tree that prints
  // where it should be refused shows up as a mismatch.
  return "(printed)";
}

// One tree and the whole text it must print to. The name becomes the last part of the test's name,
// so it must be unique in its table and made of letters, digits and underscores, as GoogleTest
// requires.
struct Case {
  const char* name;
  std::string tree;
  std::string expected;
};

class Blocks : public ::testing::TestWithParam<Case> {};

// The whole text is compared, blanks and line ends included, so a change in the printer's layout
// shows in every case of the table.
TEST_P(Blocks, PrintAsWorkedOut) { EXPECT_EQ(printed(GetParam().tree), GetParam().expected); }

// The casts in the variadic cases matter because C converts no argument to double through an
// ellipsis unless it is a float: an int 2 would arrive as an int where the routine reads a double.
// The calls of fixed arity are expected without casts, as the 3 in PassiveLeavesInEveryPlace
// shows.
INSTANTIATE_TEST_SUITE_P(
    NodeKinds, Blocks,
    ::testing::Values(
        Case{"Copy", block("", {call("ad_adj_axpy_copy", {D("w"), D("e")}), assign({V("w"), V("e")})}),
             "{\n    ad_adj_axpy_copy(d_w, d_e);\n    w = e;\n}"},
        // y = x * (y + 2.0) as the generator writes it without options.
        Case{"VariadicCall",
             block("!!loc_0,!!loc_1,",
                   {assign({L("loc_0"), op("ADD_T", V("y"), C("2.0"))}),
                    assign({L("loc_1"), op("MUL_T", V("x"), L("loc_0"))}),
                    call("ad_adj_axpy_n", {C("2"), D("y"), L("loc_0"), D("x"), V("x"), D("y")}),
                    assign({V("y"), L("loc_1")})}),
             "{\n"
             "    double ad_loc_0, ad_loc_1;\n"
             "    ad_loc_0 = y + 2.0;\n"
             "    ad_loc_1 = x * ad_loc_0;\n"
             "    ad_adj_axpy_n(2, d_y, ad_loc_0, (const double *)d_x, x, (const double *)d_y);\n"
             "    y = ad_loc_1;\n"
             "}"},
        // Only partials not known to be double are cast: a passive leaf, an
        // integer constant, a float constant, arithmetic with a passive leaf.
        // Every term's derivative object is passed as the const double *
        // that the routine reads.
        Case{"VariadicPartialsCast",
             block("!!adj_0,",
                   {assign({L("adj_0"), C("1.0")}),
                    call("ad_adj_axpy_n", {C("7"), D("s"), P("ad_p0"), D("t"), C("2"), D("t"), C("2.0f"), D("t"),
                                           C("-1.000000000000000e+00"), D("u"), op("MUL_T", L("adj_0"), P("k")),
                                           D("u"), op("MINUS_T", L("adj_0")), D("u"), V("a[i + 1]"), D("x")})}),
             "{\n"
             "    double ad_adj_0;\n"
             "    ad_adj_0 = 1.0;\n"
             "    ad_adj_axpy_n(7, d_s, (double)ad_p0, (const double *)d_t, (double)2, (const double *)d_t, "
             "(double)2.0f, (const double *)d_t, -1.000000000000000e+00, (const double *)d_u, "
             "(double)(ad_adj_0 * k), (const double *)d_u, -ad_adj_0, (const double *)d_u, a[i + 1], "
             "(const double *)d_x);\n"
             "}"},
        Case{"NoTermsVariadic", block("", {call("ad_adj_axpy_n", {C("0"), D("w")}), assign({V("w"), C("2.0")})}),
             "{\n    ad_adj_axpy_n(0, d_w);\n    w = 2.0;\n}"},
        Case{"FixedArity",
             block("!!loc_0,", {call("ad_adj_axpy_2", {D("y"), L("loc_0"), D("x"), P("ad_p0"), D("e")}),
                                assign({V("y"), L("loc_0")})}),
             "{\n"
             "    double ad_loc_0;\n"
             "    ad_adj_axpy_2(d_y, ad_loc_0, d_x, ad_p0, d_e);\n"
             "    y = ad_loc_0;\n"
             "}"},
        // D(y) named by itself and also a term: the unrolled twin; an
        // element of an array that is also a term keeps ad_adj_axpy_K.
        Case{"FixedArityAccumulating",
             block("!!loc_0,", {call("ad_adj_axpy_2", {D("y"), L("loc_0"), D("x"), P("ad_p0"), D("y")}),
                                assign({V("y"), L("loc_0")})}),
             "{\n"
             "    double ad_loc_0;\n"
             "    ad_adj_axpy_unrolled_2(d_y, ad_loc_0, d_x, ad_p0, d_y);\n"
             "    y = ad_loc_0;\n"
             "}"},
        Case{"FixedArityAccumulatingAnElement",
             block("", {call("ad_adj_axpy_2", {D("a[i + 1]"), P("ad_p0"), D("x"), P("ad_p1"), D("a[i + 1]")})}),
             "{\n"
             "    ad_adj_axpy_2((d_a + (i + 1) * ad_GRAD_MAX), ad_p0, d_x, ad_p1, (d_a + (i + 1) * ad_GRAD_MAX));\n"
             "}"},
        Case{"VariadicAccumulating", block("", {call("ad_adj_axpy_n", {C("2"), D("s"), P("ad_p0"), D("s"), P("ad_p1"), D("t")})}),
             "{\n    ad_adj_axpy_n(2, d_s, (double)ad_p0, (const double *)d_s, (double)ad_p1, (const double *)d_t);\n}"},
        Case{"ZeroArity", block("", {call("ad_adj_axpy_0", {D("w")}), assign({V("w"), P("n")})}),
             "{\n    ad_adj_axpy_0(d_w);\n    w = n;\n}"},
        Case{"LargestArity", block("", {call32()}), "{\n    ad_adj_axpy_32(d_w" + repeated(", p, d_x", 32) + ");\n}"},
        // An intrinsic's block: only the update, the value is the C text's.
        Case{"Intrinsic", block("", {call("ad_adj_axpy_n", {C("2"), D("s"), P("ad_p0"), D("t"), P("ad_p1"), D("u")})}),
             "{\n    ad_adj_axpy_n(2, d_s, (double)ad_p0, (const double *)d_t, (double)ad_p1, (const double *)d_u);\n}"},
        // c2zel copies a passive leaf as the user wrote it: one that does not
        // stand alone is parenthesised in every place, one that does is not.
        Case{"PassiveLeavesInEveryPlace",
             block("", {call("ad_adj_axpy_n", {C("3"), D("s"), P("c[i]"), D("t"), P("(n / 2)"), D("t"), P("-k"),
                                               D("t")}),
                        call("ad_adj_axpy_2", {D("y"), P("n - 1"), D("x"), P("3"), D("y")}),
                        assign({"[ DERIV_T [+ NAME_A = adj +] [ VAR_T [+ NAME_A = w +] ] [ LIST_T " + P("k + 1") +
                                    " ] ]",
                                op("MUL_T", P("(double) k"), op("MINUS_T", P("-k")))}),
                        assign({V("w"), P("s.v")})}),
             "{\n"
             "    ad_adj_axpy_n(3, d_s, (double)(c[i]), (const double *)d_t, (double)(n / 2), (const double *)d_t, "
             "(double)(-k), (const double *)d_t);\n"
             "    ad_adj_axpy_unrolled_2(d_y, (n - 1), d_x, 3, d_y);\n"
             "    d_w[(k + 1)] = ((double) k) * -(-k);\n"
             "    w = (s.v);\n"
             "}"},
        Case{"InlineSum",
             block("!!loc_0,!!i_0,",
                   {assign({L("loc_0"), op("ADD_T", V("y"), C("2.0"))}),
                    loop(assign({Di("y"), op("MUL_T", L("loc_0"), Di("x")), op("MUL_T", V("x"), Di("y")),
                                 op("MUL_T", C("2.0"), Di("a[i + 1]"))})),
                    assign({V("y"), L("loc_0")})}),
             "{\n"
             "    double ad_loc_0;\n"
             "    int ad_i_0;\n"
             "    ad_loc_0 = y + 2.0;\n"
             "    for (ad_i_0 = 0; ad_i_0 < ad_GRAD_MAX; ad_i_0 += 1) {\n"
             "        d_y[ad_i_0] = ad_loc_0 * d_x[ad_i_0] + x * d_y[ad_i_0] + 2.0 * (d_a + (i + 1) * "
             "ad_GRAD_MAX)[ad_i_0];\n"
             "    }\n"
             "    y = ad_loc_0;\n"
             "}"},
        Case{"InlineZero",
             block("!!i_0,", {loop(assign({Di("w"), C("0.000000000000000e+00")})), assign({V("w"), C("2.0")})}),
             "{\n"
             "    int ad_i_0;\n"
             "    for (ad_i_0 = 0; ad_i_0 < ad_GRAD_MAX; ad_i_0 += 1) {\n"
             "        d_w[ad_i_0] = 0.000000000000000e+00;\n"
             "    }\n"
             "    w = 2.0;\n"
             "}"},
        // A derivative pointer that is no postfix expression is parenthesised
        // before its component; a value that is none, as a target.
        Case{"LooseTexts", block("!!i_0,", {loop(assign({Di("q"), op("MUL_T", V("q"), Di("q"))})),
                                            assign({V("q"), op("SUB_T", P("n - 1"), V("q"))})}),
             "{\n"
             "    int ad_i_0;\n"
             "    for (ad_i_0 = 0; ad_i_0 < ad_GRAD_MAX; ad_i_0 += 1) {\n"
             "        (d_q + k * ad_GRAD_MAX)[ad_i_0] = (*q) * (d_q + k * ad_GRAD_MAX)[ad_i_0];\n"
             "    }\n"
             "    (*q) = (n - 1) - (*q);\n"
             "}"},
        // Temporaries set and never read are used once, so that the C
        // compiler does not warn.
        Case{"UnreadTemporaries",
             block("!!adj_0,!!adj_1,!!loc_0,",
                   {assign({L("adj_0"), C("1.000000000000000e+00")}), assign({L("loc_0"), V("x")}),
                    assign({L("adj_1"), L("loc_0")}), call("ad_adj_axpy_n", {C("0"), D("w")}),
                    assign({V("w"), C("2.0")})}),
             "{\n"
             "    double ad_adj_0, ad_adj_1, ad_loc_0;\n"
             "    ad_adj_0 = 1.000000000000000e+00;\n"
             "    ad_loc_0 = x;\n"
             "    ad_adj_1 = ad_loc_0;\n"
             "    ad_adj_axpy_n(0, d_w);\n"
             "    w = 2.0;\n"
             "    (void)ad_adj_0;\n"
             "    (void)ad_adj_1;\n"
             "}"}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// Each expression is the right side of ad_loc_0 = ...;
struct Expression {
  const char* name;
  // Only the right side; the test builds the block around it.
  std::string tree;
  // The expected right side alone, without the target and the semicolon.
  std::string expected;
};

class Precedence : public ::testing::TestWithParam<Expression> {};

// Guards the grouping that the tree states: the printed text, read by C's rules, must give back
// the same tree.
TEST_P(Precedence, KeepsTheTreesOrder) {
  // The second statement reads ad_loc_0, so the printer adds no (void)ad_loc_0; line and the
  // expected text stays the same for each expression.
  std::string tree = block("!!loc_0,", {assign({L("loc_0"), GetParam().tree}), assign({V("y"), L("loc_0")})});
  std::string expected = "{\n    double ad_loc_0;\n    ad_loc_0 = " + GetParam().expected + ";\n    y = ad_loc_0;\n}";
  EXPECT_EQ(printed(tree), expected);
}

// Grouping changes results: with x = 5, y = 3 and s = 1, x - (y - s) is 3 but x - y - s is 1. Sums
// nested on the right keep their parentheses too, since floating-point addition is not
// associative. -(-x) needs them because --x would be a decrement. (n) + (m) starts and ends with a
// parenthesis without being one group, and the ")" inside the string of PassiveCall must not count
// as a bracket.
INSTANTIATE_TEST_SUITE_P(
    Table, Precedence,
    ::testing::Values(
        Expression{"LeftNestedSub", op("SUB_T", op("SUB_T", V("x"), V("y")), V("s")), "x - y - s"},
        Expression{"RightNestedSub", op("SUB_T", V("x"), op("SUB_T", V("y"), V("s"))), "x - (y - s)"},
        Expression{"RightNestedAdd", op("ADD_T", V("x"), op("ADD_T", V("y"), V("s"))), "x + (y + s)"},
        Expression{"ProductOfSums", op("MUL_T", op("ADD_T", V("x"), V("y")), op("SUB_T", V("s"), V("t"))),
                   "(x + y) * (s - t)"},
        Expression{"SumOfProducts", op("ADD_T", op("MUL_T", V("x"), V("y")), op("DIV_T", V("s"), V("t"))),
                   "x * y + s / t"},
        Expression{"DivisorProduct", op("DIV_T", V("x"), op("MUL_T", V("y"), V("s"))), "x / (y * s)"},
        Expression{"ProductThenDivision", op("DIV_T", op("MUL_T", V("x"), V("y")), V("s")), "x * y / s"},
        Expression{"FactorQuotient", op("MUL_T", V("x"), op("DIV_T", V("y"), V("s"))), "x * (y / s)"},
        Expression{"NegatedSum", op("MINUS_T", op("ADD_T", V("x"), V("y"))), "-(x + y)"},
        Expression{"NegatedQuotientOperand", op("DIV_T", op("MINUS_T", V("x")), V("y")), "-x / y"},
        Expression{"DoubleNegation", op("MINUS_T", op("MINUS_T", V("x"))), "-(-x)"},
        Expression{"NegatedNegativeConstant", op("MINUS_T", C("-1.0")), "-(-1.0)"},
        Expression{"UnaryPlusAndMinus", op("SUB_T", op("ADD_T", V("x")), op("SUB_T", V("y"))), "+x - -y"},
        Expression{"NegativeConstantFactor", op("MUL_T", C("-1.000000000000000e+00"), L("loc_0")),
                   "-1.000000000000000e+00 * ad_loc_0"},
        Expression{"ParenthesisedPassive", op("DIV_T", P("(n / 2)"), V("x")), "(n / 2) / x"},
        Expression{"LoosePassive", op("DIV_T", P("n / 2"), V("x")), "(n / 2) / x"},
        Expression{"NotOneParenthesis", op("MUL_T", P("(n) + (m)"), V("x")), "((n) + (m)) * x"},
        Expression{"PassiveCall", op("MUL_T", P("g(n, \")\")"), V("x")), "(g(n, \")\")) * x"},
        Expression{"ArrayElement", op("SUB_T", V("x"), V("a[i + 1]")), "x - a[i + 1]"},
        Expression{"LooseValue", op("MUL_T", V("q"), V("x")), "(*q) * x"},
        Expression{"LonePassive", P("n - 1"), "(n - 1)"}),
    [](const ::testing::TestParamInfo<Expression>& info) { return std::string(info.param.name); });

// Every routine of its own that the routines' contract names is one the
// printer takes, with its terms in order; the next arity is refused.
TEST(BlockRoutines, EveryArityOfTheLibraryPrints) {
  // The upper bound is included, and k = 0 gives a call with the target alone,
  // ad_adj_axpy_0(d_w);.
  for (int k = 0; k <= ad_adj::LARGEST_ARITY; ++k) {
    // The name comes from the contract rather than from a literal, so a change of LARGEST_ARITY or
    // of the naming there is followed here without an edit.
    const std::string name = ad_adj::nameOf(ad_adj::fixed(k));
    // Built as text because the number of terms varies at run time, which the braced list of
    // call() cannot express. The call has no NO_SIDE_EFFECT_A, and it prints all the same.
    const std::string tree = "[ STMTS_T [ CALL_T [ NAME_T [+ NAME_A = " + name + " +] ] [ LIST_T " + D("w") + " " +
                             repeated(P("p") + " " + D("x") + " ", k) + "] ] ]";
    EXPECT_EQ(printed(tree), "{\n    " + name + "(d_w" + repeated(", p, d_x", k) + ");\n}");
  }
  // The first arity past the limit. The call passes just a target, yet the expected fault is the
  // unknown routine and not the number of arguments, so the name has to be judged first.
  const std::string beyond = ad_adj::nameOf(ad_adj::fixed(ad_adj::LARGEST_ARITY + 1));
  // Only a part of the message is looked for, because the full text spells out the range of
  // arities; the Refusals table checks it whole for 33.
  EXPECT_NE(refusal(block("", {call(beyond, {D("w")})})).find("does not define"), std::string::npos);
}

// The indent belongs to the lines after the opening brace, which is printed where the caller's
// text already stands. With a tab and two blanks, statements get the tab and 6 blanks, the loop's
// body the tab and 10, and the closing brace the indent alone.
TEST(BlockLayout, IndentsEveryLineAfterTheBraceAndNestsTheLoop) {
  std::string tree = block("!!i_0,", {loop(assign({Di("w"), op("MUL_T", P("c"), Di("x"))}))});
  EXPECT_EQ(printed(tree, "\t  "),
            "{\n"
            "\t      int ad_i_0;\n"
            "\t      for (ad_i_0 = 0; ad_i_0 < ad_GRAD_MAX; ad_i_0 += 1) {\n"
            "\t          d_w[ad_i_0] = c * d_x[ad_i_0];\n"
            "\t      }\n"
            "\t  }");
}

// Twelve names of one type are enough to pass the line limit once. The declaration goes on with a
// deeper indent of 8 blanks and ends in a single semicolon.
TEST(BlockLayout, LongDeclarationsContinueOnTheNextLine) {
  std::string vars;
  std::string statements;
  // Each name keeps its trailing comma, which is the form that VARS_A has in the other trees as
  // well.
  for (int i = 0; i < 12; ++i) vars += "!!loc_" + std::to_string(i) + ",";
  std::string tree = "[ STMTS_T [+ VARS_A = " + vars + " +] " + assign({V("w"), C("1.0")}) + " ]";
  // "    double " is 11 columns, each name 8 and its ", " 2: nine names
  // reach column 99, the tenth would pass 100.
  EXPECT_EQ(printed(tree),
            "{\n"
            "    double ad_loc_0, ad_loc_1, ad_loc_2, ad_loc_3, ad_loc_4, ad_loc_5, ad_loc_6, ad_loc_7, ad_loc_8,\n"
            "        ad_loc_9, ad_loc_10, ad_loc_11;\n"
            "    w = 1.0;\n"
            "    (void)ad_loc_0;\n    (void)ad_loc_1;\n    (void)ad_loc_2;\n    (void)ad_loc_3;\n"
            "    (void)ad_loc_4;\n    (void)ad_loc_5;\n    (void)ad_loc_6;\n    (void)ad_loc_7;\n"
            "    (void)ad_loc_8;\n    (void)ad_loc_9;\n    (void)ad_loc_10;\n    (void)ad_loc_11;\n"
            "}");
}

// Without declarations or statements nothing stands between the braces, not even a blank line, and
// the closing brace still gets the caller's indent.
TEST(BlockLayout, AnEmptyBlockIsAnEmptyCompoundStatement) { EXPECT_EQ(printed("[ STMTS_T ]", "  "), "{\n  }"); }

// One printer handles three blocks in turn, to show that the set of declared temporaries starts
// afresh with each block, also after a refusal.
TEST(BlockTemporaries, AreTheBlocksOwnAndDeclaredOnceEach) {
  zel2c::ReturnBindings b = bindings();
  zel2c::BlockPrinter printer(b);
  std::string out;
  printer.print(treeOf(block("!!loc_12,!!loc_3,!!loc_12,", {assign({L("loc_12"), V("x")}),
                                                             assign({L("loc_3"), L("loc_12")}),
                                                             assign({V("w"), L("loc_3")})}))
                    .get(),
                names(), "", out);
  // !!loc_12 is listed twice but declared once, at its first place. The order is that of the list
  // and not of the numbers, so ad_loc_12 comes before ad_loc_3.
  EXPECT_EQ(out,
            "{\n"
            "    double ad_loc_12, ad_loc_3;\n"
            "    ad_loc_12 = x;\n"
            "    ad_loc_3 = ad_loc_12;\n"
            "    w = ad_loc_3;\n"
            "}");
  // The next block declares none: the same names are not its own.
  out.clear();
  // Had the printer kept the first block's names, this would print an undeclared variable into the
  // C text instead of throwing.
  EXPECT_THROW(printer.print(treeOf(block("", {assign({V("w"), L("loc_12")})})).get(), names(), "", out),
               cfront::ChainFailure);
  // Drops whatever the refused print may have left in out, so that the next comparison sees one
  // block alone.
  out.clear();
  // The printer must still be usable after it has thrown. The temporary is read here without
  // having been set, which is accepted: being listed is what counts.
  printer.print(treeOf(block("!!loc_0,", {assign({V("w"), L("loc_0")})})).get(), names(), "", out);
  EXPECT_EQ(out, "{\n    double ad_loc_0;\n    w = ad_loc_0;\n}");
}

// With leading zeros allowed, loc_0 and loc_00 could mean one temporary while printing as two C
// names. In VARS_A such a name is a fault of form; in an expression it simply matches no listed
// name, hence the two different messages.
TEST(BlockTemporaries, ANumberHasOneSpelling) {
  EXPECT_EQ(refusal(block("!!loc_01,", {assign({V("w"), V("e")})})),
            "the temporary '!!loc_01' of VARS_A is not named !!TYPE_NUMBER");
  EXPECT_EQ(refusal(block("!!loc_0,", {assign({V("w"), "[ LOC_T [+ NAME_A = !!loc_00 +] ]"})})),
            "the temporary '!!loc_00' is not among the block's VARS_A");
}

// A tree that must not print, with the exact message of the fault.
struct Refusal {
  const char* name;
  std::string tree;
  std::string message;
};

class Refusals : public ::testing::TestWithParam<Refusal> {};

// The full message is compared, so rewording one in the printer means changing it in this table
// too.
TEST_P(Refusals, NameTheFault) { EXPECT_EQ(refusal(GetParam().tree), GetParam().message); }

// The count of terms fixes the length of the call at 2 + 2n: n = 2 needs 6 arguments, n = 1000000
// needs 2000002, and both calls have 4. The count 2147483648 is one more than a 32-bit int holds.
// Arguments are numbered from 1, so the V("x") after D("w") and P("p") is argument 3. A bad name
// in VARS_A is refused even though no statement uses it.
INSTANTIATE_TEST_SUITE_P(
    Table, Refusals,
    ::testing::Values(
        Refusal{"NotABlock", assign({V("w"), V("e")}), "a ASSGN_T where a block (STMTS_T) belongs"},
        Refusal{"UnknownStatement", block("", {"[ IF_T " + V("x") + " ]"}),
                "a IF_T statement, which zel2c cannot write as C"},
        Refusal{"UnknownExpression", block("", {assign({V("w"), "[ ARRAY_T " + V("x") + " ]"})}),
                "a ARRAY_T node in an expression, which zel2c cannot write as C"},
        Refusal{"NameNotInThePlan", block("", {call("ad_adj_axpy_copy", {D("w"), D("z")}), assign({V("w"), V("z")})}),
                "the variable 'z' is not an active value of the function in the plan"},
        Refusal{"TemporaryNotDeclared", block("", {assign({V("w"), L("loc_0")})}),
                "the temporary '!!loc_0' is not among the block's VARS_A"},
        Refusal{"TemporaryBadlyNamed", block("!!loc,", {assign({V("w"), V("e")})}),
                "the temporary '!!loc' of VARS_A is not named !!TYPE_NUMBER"},
        Refusal{"TemporaryOfUnknownType", block("!!tmp_0,", {assign({V("w"), V("e")})}),
                "the temporary '!!tmp_0' is of type tmp, which no AD_TYPE_tmp binding declares as a local scalar"},
        Refusal{"RoutineBeyondTheLibrary", block("", {call("ad_adj_axpy_33", {D("w")})}),
                "a call of ad_adj_axpy_33, which the run-time library does not define (it has ad_adj_axpy_copy, "
                "ad_adj_axpy_n and ad_adj_axpy_0 to ad_adj_axpy_32)"},
        Refusal{"OtherRoutine", block("", {call("printf", {C("1")})}),
                "a call of printf, which the run-time library does not define (it has ad_adj_axpy_copy, "
                "ad_adj_axpy_n and ad_adj_axpy_0 to ad_adj_axpy_32)"},
        Refusal{"LeadingZeroInTheName", block("", {call("ad_adj_axpy_01", {D("w"), P("p"), D("x")})}),
                "a call of ad_adj_axpy_01, which the run-time library does not define (it has ad_adj_axpy_copy, "
                "ad_adj_axpy_n and ad_adj_axpy_0 to ad_adj_axpy_32)"},
        Refusal{"CountWithALeadingZero", block("", {call("ad_adj_axpy_n", {C("01"), D("w"), P("p"), D("x")})}),
                "the first argument of ad_adj_axpy_n is not a count of terms (a decimal constant)"},
        Refusal{"CountBeyondAnInt", block("", {call("ad_adj_axpy_n", {C("2147483648"), D("w"), P("p"), D("x")})}),
                "the first argument of ad_adj_axpy_n is not a count of terms (a decimal constant)"},
        Refusal{"SevenDigitCountWithTermsMissing",
                block("", {call("ad_adj_axpy_n", {C("1000000"), D("w"), P("p"), D("x")})}),
                "the call of ad_adj_axpy_n has 4 arguments, not 2000002"},
        Refusal{"TermsMissing", block("", {call("ad_adj_axpy_n", {C("2"), D("w"), P("p"), D("x")})}),
                "the call of ad_adj_axpy_n has 4 arguments, not 6"},
        Refusal{"CountNotConstant", block("", {call("ad_adj_axpy_n", {P("k"), D("w")})}),
                "the first argument of ad_adj_axpy_n is not a count of terms (a decimal constant)"},
        Refusal{"ValueWhereDerivativeBelongs", block("", {call("ad_adj_axpy_1", {D("w"), P("p"), V("x")})}),
                "argument 3 of ad_adj_axpy_1 is a VAL_T, not a derivative object"},
        Refusal{"UnknownDerivativeObject",
                block("", {call("ad_adj_axpy_copy",
                                {"[ DERIV_T [+ NAME_A = tan +] [ VAR_T [+ NAME_A = w +] ] ]", D("e")})}),
                "the derivative object 'tan', which no AD_DERIV_tan binding declares"},
        Refusal{"ProductOfOne", block("", {assign({V("w"), op("MUL_T", V("x"))})}), "a MUL_T with 1 operands"},
        Refusal{"AssignmentWithoutRightSide", block("", {"[ ASSGN_T " + V("w") + " ]"}),
                "an assignment (ASSGN_T) without a right side"},
        Refusal{"PassiveTextCut", block("", {assign({V("w"), op("MUL_T", P("(n -"), V("x"))})}),
                "the VAR_T text '(n -' is not one C expression (unbalanced brackets, ';', braces, '#' or a comment)"},
        Refusal{"ConstantWithAStatement", block("", {assign({V("w"), C("1.0; y = 2.0")})}),
                "the CONST_T text '1.0; y = 2.0' is not one C expression (unbalanced brackets, ';', braces, '#' or a "
                "comment)"},
        Refusal{"ConstantWithoutText", block("", {assign({V("w"), "[ CONST_T ]"})}), "a CONST_T without VALUE_A"},
        Refusal{"ConstantAsTarget", block("", {assign({C("1.0"), V("w")})}),
                "a CONST_T as the left side of an assignment"}),
    [](const ::testing::TestParamInfo<Refusal>& info) { return std::string(info.param.name); });


// F_b's side (reverse_printer.cpp): a call becomes where it stood a record
// pushed on the tape, its partials and the adjoints of elements by a
// variable index, ended by the block's number; its way back moves the
// target's adjoint to the terms' adjoints reading the record; the target's
// adjoint is read and reset first, so that a target that is also a term
// (y below) gets its own term back.
struct ReverseCase {
  const char* name;
  // An ordinary forward tree; nothing in it asks for reverse mode, which the test chooses by the
  // extra argument to print.
  std::string tree;
  // The printed block, with the values it needs later saved on the tape before the assignment
  // overwrites the target, and the block's number written last.
  std::string forward;
  std::string back;  // the case of the way back, with its pop
};

class ReverseBlocks : public ::testing::TestWithParam<ReverseCase> {};

// Checks both halves of one block together, since they must agree on the slots: what the forward
// text stores in ad_s[0] is what the way back reads from ad_s[0].
TEST_P(ReverseBlocks, PushForwardAndGoBackAsWorkedOut) {
  zel2c::ReturnBindings b = bindings();
  zel2c::BlockPrinter printer(b);
  zel2c::WayBack back;
  // The number is set by the caller before printing and appears in the forward text as block = 5.
  // It is an arbitrary choice, but the expected texts of the table contain it.
  back.block = 5;
  std::string out;
  // The last argument switches the printer to reverse mode, and print fills back with what the way
  // back needs.
  printer.print(treeOf(GetParam().tree).get(), names(), "", out, &back);
  EXPECT_EQ(out, GetParam().forward);
  // Must follow print, since the case is built from what that call recorded in back.
  EXPECT_EQ(zel2c::wayBackCase(back), GetParam().back);
}

// A push takes one slot for each saved item and one for the number; the pop counts the saved slots
// alone. TargetIsATerm saves two partials, so it pushes 3, puts the number in ad_s[2] and pops 2.
// With nothing saved, as in Copy, there is no pop. The reset also matters: with d_y = 10 and saved
// partials 3 and 4, d_x grows by 30 and d_y ends at 40; without the reset it would end at 50.
INSTANTIATE_TEST_SUITE_P(
    Reverse, ReverseBlocks,
    ::testing::Values(
        // y = x * (y + 2.0): D(y) = (y + 2.0) D(x) + x D(y).
        ReverseCase{"TargetIsATerm",
                    block("!!loc_0,!!loc_1,",
                          {assign({L("loc_0"), op("ADD_T", V("y"), C("2.0"))}),
                           assign({L("loc_1"), op("MUL_T", V("x"), L("loc_0"))}),
                           call("ad_adj_axpy_n", {C("2"), D("y"), L("loc_0"), D("x"), V("x"), D("y")}),
                           assign({V("y"), L("loc_1")})}),
                    "{\n"
                    "    double ad_loc_0, ad_loc_1;\n"
                    "    ad_adj_slot *ad_s;\n"
                    "    ad_loc_0 = y + 2.0;\n"
                    "    ad_loc_1 = x * ad_loc_0;\n"
                    "    ad_s = ad_adj_tape_push(ad_tape, 3);\n"
                    "    ad_s[0].value = ad_loc_0;\n"
                    "    ad_s[1].value = x;\n"
                    "    y = ad_loc_1;\n"
                    "    ad_s[2].block = 5;\n"
                    "}",
                    "const ad_adj_slot *const ad_s = ad_adj_tape_pop(ad_tape, 2);\n"
                    "for (int ad_k = 0; ad_k < ad_GRAD_MAX; ++ad_k) {\n"
                    "    const double ad_y = d_y[ad_k];\n"
                    "    d_y[ad_k] = 0.0;\n"
                    "    d_x[ad_k] += ad_s[0].value * ad_y;\n"
                    "    d_y[ad_k] += ad_s[1].value * ad_y;\n"
                    "}\n"},
        // w = e: nothing to save, the record is the number alone.
        ReverseCase{"Copy", block("", {call("ad_adj_axpy_copy", {D("w"), D("e")}), assign({V("w"), V("e")})}),
                    "{\n    w = e;\n    ad_adj_tape_push(ad_tape, 1)->block = 5;\n}",
                    "for (int ad_k = 0; ad_k < ad_GRAD_MAX; ++ad_k) {\n"
                    "    const double ad_y = d_w[ad_k];\n"
                    "    d_w[ad_k] = 0.0;\n"
                    "    d_e[ad_k] += ad_y;\n"
                    "}\n"},
        // a[i + 1] = x * x: its adjoint is saved, i may change before the way back.
        ReverseCase{"ElementByAVariableIndex",
                    block("", {call("ad_adj_axpy_n", {C("1"), D("a[i + 1]"), V("x"), D("x")}),
                               assign({V("a[i + 1]"), op("MUL_T", V("x"), V("x"))})}),
                    "{\n"
                    "    ad_adj_slot *ad_s;\n"
                    "    ad_s = ad_adj_tape_push(ad_tape, 3);\n"
                    "    ad_s[0].adjoint = (d_a + (i + 1) * ad_GRAD_MAX);\n"
                    "    ad_s[1].value = x;\n"
                    "    a[i + 1] = x * x;\n"
                    "    ad_s[2].block = 5;\n"
                    "}",
                    "const ad_adj_slot *const ad_s = ad_adj_tape_pop(ad_tape, 2);\n"
                    "for (int ad_k = 0; ad_k < ad_GRAD_MAX; ++ad_k) {\n"
                    "    const double ad_y = ad_s[0].adjoint[ad_k];\n"
                    "    ad_s[0].adjoint[ad_k] = 0.0;\n"
                    "    d_x[ad_k] += ad_s[1].value * ad_y;\n"
                    "}\n"},
        // w = 2.0 * a[i + 1] + a[i + 1]: constant partials go into the way
        // back as they are, and the element's adjoint is saved once.
        ReverseCase{"ConstantPartialsAndOneElementTwice",
                    block("", {call("ad_adj_axpy_n", {C("2"), D("w"), C("2.0"), D("a[i + 1]"), C("1.0"),
                                                      D("a[i + 1]")}),
                               assign({V("w"), op("ADD_T", op("MUL_T", C("2.0"), V("a[i + 1]")), V("a[i + 1]"))})}),
                    "{\n"
                    "    ad_adj_slot *ad_s;\n"
                    "    ad_s = ad_adj_tape_push(ad_tape, 2);\n"
                    "    ad_s[0].adjoint = (d_a + (i + 1) * ad_GRAD_MAX);\n"
                    "    w = 2.0 * a[i + 1] + a[i + 1];\n"
                    "    ad_s[1].block = 5;\n"
                    "}",
                    "const ad_adj_slot *const ad_s = ad_adj_tape_pop(ad_tape, 1);\n"
                    "for (int ad_k = 0; ad_k < ad_GRAD_MAX; ++ad_k) {\n"
                    "    const double ad_y = d_w[ad_k];\n"
                    "    d_w[ad_k] = 0.0;\n"
                    "    ad_s[0].adjoint[ad_k] += 2.0 * ad_y;\n"
                    "    ad_s[0].adjoint[ad_k] += 1.0 * ad_y;\n"
                    "}\n"},
        // w = 3.0: no terms, the adjoint is only reset.
        ReverseCase{"NoTerms", block("", {call("ad_adj_axpy_0", {D("w")}), assign({V("w"), C("3.0")})}),
                    "{\n    w = 3.0;\n    ad_adj_tape_push(ad_tape, 1)->block = 5;\n}",
                    "for (int ad_k = 0; ad_k < ad_GRAD_MAX; ++ad_k) {\n"
                    "    d_w[ad_k] = 0.0;\n"
                    "}\n"}),
    [](const ::testing::TestParamInfo<ReverseCase>& info) { return std::string(info.param.name); });

// The refusal must come from reverse mode and not from the tree: a loop of this shape prints in
// the forward tests above.
TEST(ReverseBlocks, TheLoopsOfInlineAreRefused) {
  zel2c::ReturnBindings b = bindings();
  zel2c::BlockPrinter printer(b);
  zel2c::WayBack back;
  std::string out;
  // The loop's counter is listed and its names are known, so no other fault can be reported in
  // place of the expected one.
  const std::string tree = block("!!i_0,", {loop(assign({Di("w"), op("MUL_T", V("x"), Di("e"))}))});
  try {
    printer.print(treeOf(tree).get(), names(), "", out, &back);
    // Without this line the test would pass in silence if print accepted the loop, because the
    // check of the message stands in the handler.
    ADD_FAILURE() << "printed";
  } catch (const cfront::ChainFailure& error) {
    EXPECT_EQ(error.text, "with --reverse, the derivative loops of --inline are not supported yet");
  }
}

}  // namespace
