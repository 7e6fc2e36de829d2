// Generated variables, the variable list, constants and the binding accessors.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <zel/module/module.h>
#include "process_helpers.h"

namespace {

using zeltest::AttrList;
using zeltest::attrList;

// The text is copied into the returned string before out goes away. count is optional and receives
// the number of names that buildVarList returns.
std::string varList(Module& m, int* count = nullptr) {
  ZELString out;
  int n = m.buildVarList(out);
  if (count) *count = n;
  return out.text();
}

// Only code 2 gives a VAR_T; 0, 1 and 3 give a LOC_T. The name is "!!", the type name, an
// underscore and the number, so type adj with 3 becomes !!adj_3.
TEST(Variables, NodeTypeFollowsTheDeclaredTypeCode) {
  struct Case {
    int code;
    int nodeType;
  };
  // 32 is VAR_T, 48 is LOC_T.
  const Case cases[] = {{0, 48}, {1, 48}, {2, 32}, {3, 48}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    Module m(nullptr, nullptr, nullptr);
    m.declareType("adj", 0, c.code, "scalar");
    // The caller owns the node getVar returns.
    std::unique_ptr<ZEL> v(m.getVar(3, "adj"));
    EXPECT_EQ(v->type(), c.nodeType);
    EXPECT_EQ(attrList(v.get()), (AttrList{{"NAME_A", "!!adj_3"}}));
    EXPECT_EQ(v->down(), nullptr);
  }
}

TEST(Variables, UnnamedVariablesTakeTheLocalCounter) {
  Module m(nullptr, nullptr, nullptr);
  m.declareType("loc", 0, 1, "scalar");
  m.declareType("i", 0, 0, "scalar");
  const char* const expected[] = {"!!loc_0", "!!loc_1", "!!loc_x", "!!i_7", "!!i_2"};
  // An initializer list is evaluated from left to right, so the counter values are fixed. An empty
  // and a null name each take one (0, 1), the explicit "x" and 7 take none, and the last takes 2
  // because the types share one counter.
  std::unique_ptr<ZEL> made[] = {
      std::unique_ptr<ZEL>(m.getVar("", "loc")),   std::unique_ptr<ZEL>(m.getVar(nullptr, "loc")),
      std::unique_ptr<ZEL>(m.getVar("x", "loc")),  std::unique_ptr<ZEL>(m.getVar(7, "i")),
      std::unique_ptr<ZEL>(m.getVar("", "i")),
  };
  for (int k = 0; k < 5; ++k) EXPECT_STREQ(made[k]->getAttr(NAME_A), expected[k]) << k;
  ZELString& next = m.getNextLocalCount();
  EXPECT_STREQ(next.text(), "3");
  // The string behind the reference belongs to the caller and has to be deleted.
  delete &next;
}

TEST(Variables, ListHoldsEachNameOnce) {
  Module m(nullptr, nullptr, nullptr);
  m.declareType("adj", 0, 1, "scalar");
  // Starts at -1 so that the 0 below shows the count was really written.
  int count = -1;
  EXPECT_EQ(varList(m, &count), "");
  EXPECT_EQ(count, 0);

  std::unique_ptr<ZEL> a(m.getVar(0, "adj"));
  std::unique_ptr<ZEL> b(m.getVar(1, "adj"));
  // Asking for a name again adds nothing to the list: it still has two entries below.
  std::unique_ptr<ZEL> again(m.getVar(0, "adj"));
  EXPECT_NE(a.get(), again.get());  // a new node every time
  EXPECT_STREQ(again->getAttr(NAME_A), "!!adj_0");

  // The names are appended to the text already there, and a comma follows each one, the last
  // included.
  ZELString out("x=");
  EXPECT_EQ(m.buildVarList(out), 2);
  EXPECT_STREQ(out.text(), "x=!!adj_0,!!adj_1,");

  m.clearVarList();
  ZELString untouched("y");
  EXPECT_EQ(m.buildVarList(untouched), 0);
  EXPECT_STREQ(untouched.text(), "y");

  // After clearing, a name that was listed before is listed again.
  std::unique_ptr<ZEL> fresh(m.getVar(0, "adj"));
  EXPECT_EQ(varList(m, &count), "!!adj_0,");
  EXPECT_EQ(count, 1);
}

// The text loses its "!!" and ends at a blank. The number is 0 where no digits follow the
// underscore, and "!!a_b_5" gives 0 as well: digits after a second underscore do not count.
TEST(Variables, ParseVarName) {
  struct Case {
    const char* name;
    const char* text;
    int number;
  };
  const Case cases[] = {
      {"!!adj_3", "adj_3", 3},
      {"!!loc_12", "loc_12", 12},
      {"!!i_x", "i_x", 0},
      {"!!adj_", "adj_", 0},
      {"!!a_b_5", "a_b_5", 0},
      {"!!adj_4 rest", "adj_4", 4},
  };
  Module m(nullptr, nullptr, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ZEL var(LOC_T);
    var.addAttr(NAME_A, c.name);
    // Both outputs start with other values, to show that they are replaced and not appended to or
    // left alone.
    ZELString text("old");
    int number = -1;
    m.parseVarName(&var, text, number);
    EXPECT_STREQ(text.text(), c.text);
    EXPECT_EQ(number, c.number);
  }
}

// The number 41 goes out as !!adj_41 and comes back as text adj_41 and number 41; only the "!!" is
// dropped.
TEST(Variables, ParseVarNameInvertsGetVar) {
  Module m(nullptr, nullptr, nullptr);
  m.declareType("adj", 0, 1, "scalar");
  std::unique_ptr<ZEL> v(m.getVar(41, "adj"));
  ZELString text;
  int number = 0;
  m.parseVarName(v.get(), text, number);
  EXPECT_STREQ(text.text(), "adj_41");
  EXPECT_EQ(number, 41);
}

TEST(Variables, Constants) {
  Module m(nullptr, nullptr, nullptr);
  struct Case {
    ZEL* node;
    const char* value;
  };
  // The argument's type picks the form: text as it is, integers in plain decimal, doubles in
  // exponent form with 15 digits after the point, so 12345.678 becomes 1.234567800000000e+04.
  const Case cases[] = {
      {m.getConst("abc"), "abc"},
      {m.getConst(""), ""},
      {m.getConst(0), "0"},
      {m.getConst(-17), "-17"},
      {m.getConst(1.0), "1.000000000000000e+00"},
      {m.getConst(-0.5), "-5.000000000000000e-01"},
      {m.getConst(12345.678), "1.234567800000000e+04"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    std::unique_ptr<ZEL> node(c.node);
    EXPECT_EQ(node->type(), 34);  // CONST_T
    EXPECT_EQ(node->down(), nullptr);
    EXPECT_EQ(attrList(node.get()), (AttrList{{"VALUE_A", c.value}}));
  }
}

// 0, 1 and -1 come as copies sharing one attribute list; -0.0 is no 0 here.
TEST(Variables, FrequentConstantsShareTheirAttributes) {
  Module m(nullptr, nullptr, nullptr);
  std::unique_ptr<ZEL> one(m.getConst(1.0));
  std::unique_ptr<ZEL> again(m.getConst(1.0));
  std::unique_ptr<ZEL> zero(m.getConst(0.0));
  std::unique_ptr<ZEL> negativeZero(m.getConst(-0.0));
  std::unique_ptr<ZEL> minusOne(m.getConst(-1.0));
  EXPECT_EQ(one->attrs(), again->attrs());
  EXPECT_NE(one->attrs(), zero->attrs());
  // 0.0 == -0.0 holds in C++, so a plain comparison with 0 could not keep these two apart; the
  // sign must survive in the text.
  EXPECT_NE(zero->attrs(), negativeZero->attrs());
  EXPECT_EQ(attrList(zero.get()), (AttrList{{"VALUE_A", "0.000000000000000e+00"}}));
  EXPECT_EQ(attrList(negativeZero.get()), (AttrList{{"VALUE_A", "-0.000000000000000e+00"}}));
  EXPECT_EQ(attrList(minusOne.get()), (AttrList{{"VALUE_A", "-1.000000000000000e+00"}}));
  // A write through one copy must not reach the shared list: neither the copy made earlier nor one
  // fetched later may show "changed".
  again->addAttr(VALUE_A, "changed");
  EXPECT_EQ(attrList(one.get()), (AttrList{{"VALUE_A", "1.000000000000000e+00"}}));
  EXPECT_EQ(attrList(std::unique_ptr<ZEL>(m.getConst(1.0)).get()), (AttrList{{"VALUE_A", "1.000000000000000e+00"}}));
}

TEST(Variables, Prefix) {
  Module m(nullptr, nullptr, nullptr);
  EXPECT_STREQ(m.getPrefix(), "");
  m.setBinding(AD_PREFIX, "my_");
  const char* fetched = m.getPrefix();
  EXPECT_STREQ(fetched, "my_");
  m.setBinding(AD_PREFIX, "other");  // the fetched text is a copy
  EXPECT_STREQ(fetched, "my_");
  // Without a binding the prefix is an empty string, not null, both at the start and after
  // clearing.
  m.clearBindings();
  EXPECT_STREQ(m.getPrefix(), "");
}

// The leading number counts: blanks before it and text after it are ignored ("12abc" gives 12),
// and a value without digits gives 0. A missing binding gives -1, which keeps it apart from an
// unreadable one.
TEST(Variables, DerivOrder) {
  struct Case {
    const char* value;
    int order;
  };
  const Case cases[] = {{"2", 2}, {"x", 0}, {"", 0}, {"-3", -3}, {" 7", 7}, {"12abc", 12}, {nullptr, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value ? c.value : "(absent)");
    Module m(nullptr, nullptr, nullptr);
    if (c.value) m.setBinding(AD_DERIV_ORDER, c.value);
    EXPECT_EQ(m.getDerivOrder(), c.order);
  }
}

class VariablesDeathTest : public zeltest::TempDirTest {};

TEST_F(VariablesDeathTest, UndeclaredTypeName) {
  zeltest::ProcessOutput o = expectExit(
      [] {
        Module m(nullptr, nullptr, nullptr);
        // One type is declared, so the failure comes from the unknown name and not from an empty
        // table.
        m.declareType("adj", 0, 1, "scalar");
        m.getVar(0, "nope");
      },
      1);
  EXPECT_EQ(o.out, "");
  EXPECT_EQ(o.err, "The typename nope has not been defined!\n");
}

}  // namespace
