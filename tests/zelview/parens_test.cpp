// The parenthesisation rules of the C-like view, as a table: each row is a
// tree and the text the view must give it. Operators bind as in C (unary
// minus tighter than * and /, which bind tighter than + and -); all four
// binary operators are left-associative, so a right operand of equal
// strength keeps its parentheses (a - (b - c), and also a + (b + c), since
// the view shows the tree's grouping, not an equivalent one).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <zel/object/attributes.h>
#include <zel/tree/node.h>
#include "view.h"

namespace {

ZEL* node(int type, std::vector<ZEL*> children = {}) {
  ZEL* n = new ZEL(type);
  for (ZEL* c : children) n->addLastChild(c);
  return n;
}
ZEL* withAttr(ZEL* n, const char* name, const char* value) {
  n->addAttr(name, value);
  return n;
}
// A variable read: VAL_T(VAR_T{NAME_A}).
ZEL* v(const char* name) { return node(VAL_T, {withAttr(node(VAR_T), NAME_A, name)}); }
ZEL* loc(const char* name) { return withAttr(node(LOC_T), NAME_A, name); }
ZEL* k(const char* value) { return withAttr(node(CONST_T), VALUE_A, value); }
ZEL* add(ZEL* l, ZEL* r) { return node(ADD_T, {l, r}); }
ZEL* sub(ZEL* l, ZEL* r) { return node(SUB_T, {l, r}); }
ZEL* mul(ZEL* l, ZEL* r) { return node(MUL_T, {l, r}); }
ZEL* div(ZEL* l, ZEL* r) { return node(DIV_T, {l, r}); }
ZEL* neg(ZEL* x) { return node(MINUS_T, {x}); }
ZEL* call(const char* name, std::vector<ZEL*> args) {
  return node(CALL_T, {withAttr(node(NAME_T), NAME_A, name), node(LIST_T, args)});
}
ZEL* d(const char* name) { return withAttr(node(DERIV_T, {withAttr(node(VAR_T), NAME_A, name)}), NAME_A, "adj"); }
ZEL* di(const char* name, ZEL* index) {
  ZEL* ref = d(name);
  ref->addLastChild(node(LIST_T, {index}));
  return ref;
}

struct Row {
  ZEL* tree;
  const char* text;
};

std::vector<Row> rows() {
  return {
      // Left operands need parentheses only when they bind more loosely.
      {sub(sub(v("a"), v("b")), v("c")), "a - b - c"},
      {mul(mul(v("a"), v("b")), v("c")), "a * b * c"},
      {div(div(v("a"), v("b")), v("c")), "a / b / c"},
      {mul(div(v("a"), v("b")), v("c")), "a / b * c"},
      {add(sub(v("a"), v("b")), v("c")), "a - b + c"},
      {mul(add(v("a"), v("b")), v("c")), "(a + b) * c"},
      {div(sub(v("a"), v("b")), v("c")), "(a - b) / c"},
      {add(mul(v("a"), v("b")), v("c")), "a * b + c"},
      // Right operands also when they bind equally.
      {sub(v("a"), sub(v("b"), v("c"))), "a - (b - c)"},
      {sub(v("a"), add(v("b"), v("c"))), "a - (b + c)"},
      {add(v("a"), add(v("b"), v("c"))), "a + (b + c)"},
      {add(v("a"), sub(v("b"), v("c"))), "a + (b - c)"},
      {mul(v("a"), mul(v("b"), v("c"))), "a * (b * c)"},
      {div(v("a"), mul(v("b"), v("c"))), "a / (b * c)"},
      {mul(v("a"), div(v("b"), v("c"))), "a * (b / c)"},
      {div(v("a"), div(v("b"), v("c"))), "a / (b / c)"},
      {add(v("a"), mul(v("b"), v("c"))), "a + b * c"},
      {sub(v("a"), div(v("b"), v("c"))), "a - b / c"},
      {div(add(v("a"), v("b")), sub(v("c"), v("d"))), "(a + b) / (c - d)"},
      {mul(sub(v("a"), v("b")), mul(v("c"), v("d"))), "(a - b) * (c * d)"},
      // Unary minus binds tightest; its operand is parenthesised unless it
      // is one unit, and never written as "--".
      {neg(add(v("a"), v("b"))), "-(a + b)"},
      {neg(mul(v("a"), v("b"))), "-(a * b)"},
      {mul(neg(v("a")), v("b")), "-a * b"},
      {div(neg(loc("!!loc_4")), loc("!!loc_3")), "-!!loc_4 / !!loc_3"},
      {neg(div(loc("!!loc_4"), loc("!!loc_3"))), "-(!!loc_4 / !!loc_3)"},
      {neg(neg(v("a"))), "-(-a)"},
      {neg(k("-1.0")), "-(-1.0)"},
      {neg(k("2.0")), "-2.0"},
      {sub(v("a"), neg(v("b"))), "a - -b"},
      {sub(v("a"), k("-1.0")), "a - -1.0"},
      {mul(v("a"), k("-1.000000000000000e+00")), "a * -1.000000000000000e+00"},
      {mul(k("-1.0"), v("a")), "-1.0 * a"},
      {add(neg(v("a")), neg(v("b"))), "-a + -b"},
      {neg(call("sin", {add(v("a"), v("b"))})), "-sin(a + b)"},
      // Calls, derivative references and fallbacks are single units.
      {mul(call("f", {add(v("a"), v("b")), v("c")}), v("d")), "f(a + b, c) * d"},
      {call("g", {}), "g()"},
      {mul(di("x", loc("!!i_0")), sub(v("a"), v("b"))), "D(x)[!!i_0] * (a - b)"},
      {mul(loc("!!adj_1"), d("y")), "!!adj_1 * D(y)"},
      {di("x", add(loc("i"), k("1"))), "D(x)[i + 1]"},
      {sub(v("a"), node(MOD_T, {v("b"), v("c")})), "a - [MOD_T](b, c)"},
      {neg(node(ADD_T, {v("a")})), "-[ADD_T](a)"},
      {node(ADD_T, {v("a"), v("b"), v("c")}), "[ADD_T](a, b, c)"},
      {node(MINUS_T, {v("a"), v("b")}), "[MINUS_T](a, b)"},
      {mul(v("a"), node(VAL_T)), "a * [VAL_T]"},
      // Attributes the form does not show stay visible, next to their node.
      {withAttr(add(v("a"), v("b")), "TYPE_A", "float"), "a +{TYPE_A=float} b"},
      {withAttr(neg(v("a")), "K", "1"), "-{K=1}a"},
      {withAttr(call("f", {v("a")}), NO_SIDE_EFFECT_A, "1"), "f(a){NO_SIDE_EFFECT_A=1}"},
      {withAttr(loc("t"), "TYPE_A", "two words"), "t{TYPE_A=\"two words\"}"},
      // Names and constants that could be misread are quoted.
      {v("a b"), "\"a b\""},
      {k("x+y"), "\"x+y\""},
      {k("line\nbreak"), "\"line\\nbreak\""},
      {k(""), "\"\""},
  };
}

TEST(Parentheses, Table) {
  for (const Row& row : rows()) EXPECT_EQ(zelview::expressionText(row.tree), row.text);
}

TEST(ValueText, EscapesAndQuotes) {
  EXPECT_EQ(zelview::valueText("plain"), "plain");
  EXPECT_EQ(zelview::valueText("scope=global  type=integer"), "\"scope=global  type=integer\"");
  EXPECT_EQ(zelview::valueText(""), "\"\"");
  EXPECT_EQ(zelview::valueText("a\nb\tc\\d\"e"), "\"a\\nb\\tc\\\\d\\\"e\"");
  EXPECT_EQ(zelview::valueText("\x01"), "\"\\x01\"");
}

}  // namespace
