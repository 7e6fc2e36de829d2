// Declared types and the declarations a module publishes as return bindings.
#include <gtest/gtest.h>

#include <string>

#include <zel/module/module.h>
#include "process_helpers.h"

namespace {

using zeltest::AttrList;
using zeltest::attrList;

// The bindings come as name and value pairs in the order the node holds them, so the comparisons
// below check the order of declarations as well as their text.
AttrList returnBindings(Module& m) { return attrList(m.getReturnBindingNode()); }

TEST(TypeSystem, TypeRecord) {
  ZELType t("adj", 0, 1, "scalar");
  EXPECT_EQ(t.isA(), 105);
  EXPECT_STREQ(t.text(), "adj");
  EXPECT_EQ(t.getScope(), 0);
  EXPECT_EQ(t.getType(), 1);
  EXPECT_STREQ(t.getShape(), "scalar");
  EXPECT_STREQ(ZELType("x", -1, -1, nullptr).getShape(), "");

  // The copy comes back as an Object* and belongs to the caller, so the test deletes it through
  // that base class.
  Object* copy = t.copy();
  ZELType* c = static_cast<ZELType*>(copy);
  EXPECT_EQ(c->isA(), 105);
  EXPECT_STREQ(c->text(), "adj");
  EXPECT_EQ(c->getScope(), 0);
  EXPECT_EQ(c->getType(), 1);
  EXPECT_STREQ(c->getShape(), "scalar");
  delete copy;

  // Types are equivalent exactly when their names are.
  const ZELType sameName("adj", 2, 3, "other");
  const ZELType otherName("adj2", 0, 1, "scalar");
  const ZELType empty("", 0, 1, "scalar");
  // A null name counts as an empty one, which makes this type equivalent to the one above despite
  // their different type and shape.
  const ZELType nullName(nullptr, 1, 1, nullptr);
  EXPECT_NE(t.isEquiv(&sameName), 0);
  EXPECT_EQ(t.isEquiv(&otherName), 0);
  EXPECT_EQ(t.isEquiv(&empty), 0);
  EXPECT_NE(empty.isEquiv(&nullName), 0);
}

TEST(TypeSystem, LookupFindsTheFirstOfSeveralEntries) {
  ZELTypeSystem types;
  types.addType(*new ZELType("t", 0, 0, "first"));
  types.addType(*new ZELType("u", 1, 1, nullptr));
  types.addType(*new ZELType("t", 2, 2, "second"));
  // Adding a name that is already there replaces nothing: both entries for t count, and lookup
  // gives the earlier one.
  EXPECT_EQ(types.count(), 3);
  ASSERT_NE(types.get("t"), nullptr);
  EXPECT_STREQ(types.get("t")->getShape(), "first");
  EXPECT_EQ(types.exist("t", 0), 1);
  EXPECT_EQ(types.exist("v", 0), 0);
  EXPECT_EQ(types.get("v"), nullptr);
  EXPECT_EQ(types.get(""), nullptr);

  // One entry goes per call, the first with that name, so the later t comes into view. A name that
  // is not there leaves the count alone.
  types.remove("t");
  EXPECT_EQ(types.count(), 2);
  ASSERT_NE(types.get("t"), nullptr);
  EXPECT_STREQ(types.get("t")->getShape(), "second");
  types.remove("nothing");
  EXPECT_EQ(types.count(), 2);
}

TEST(Declarations, DeclareTypeValues) {
  struct Case {
    int scope;
    int type;
    const char* shape;
    const char* value;
  };
  // A scope or type of -1, or a null shape, leaves its part out. A scope or type that is given
  // brings a space of its own, and one more space follows each of the two places: nothing given
  // yields two spaces, and a global scope alone yields three after the word. An empty shape is not
  // a missing one and still writes "shape=".
  const Case cases[] = {
      {0, 1, "scalar", "scope=local  type=float  shape=scalar"},
      {1, 3, "", "scope=function  type=void  shape="},
      {2, 2, "array,1", "scope=global  type=active  shape=array,1"},
      {2, 0, nullptr, "scope=global  type=integer  "},
      {-1, -1, nullptr, "  "},
      {2, -1, nullptr, "scope=global   "},
      {-1, -1, "scalar", "  shape=scalar"},
      {-1, 0, nullptr, " type=integer  "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    Module m(nullptr, nullptr, nullptr);
    m.declareType("T", c.scope, c.type, c.shape);
    EXPECT_EQ(returnBindings(m), (AttrList{{"AD_TYPE_T", c.value}}));
    ZELType* t = m.types().get("T");
    ASSERT_NE(t, nullptr);
    // The type record keeps the numbers as they were passed, -1 included. It does not tell a null
    // shape from an empty one, though the binding does.
    EXPECT_EQ(t->getScope(), c.scope);
    EXPECT_EQ(t->getType(), c.type);
    EXPECT_STREQ(t->getShape(), c.shape ? c.shape : "");
  }
}

TEST(Declarations, TypeDeclaredAgainAddsAnEntryAndMovesItsBinding) {
  Module m(nullptr, nullptr, nullptr);
  m.declareType("t", 0, 0, "scalar");
  m.declareType("u", 0, 1, "scalar");
  m.declareType("t", 2, 2, nullptr);
  // The type table and the bindings treat a repeated name differently. The table keeps both
  // entries and finds the first, with scope 0, while the single binding takes the new value,
  // scope=global, and moves behind that of u.
  EXPECT_EQ(m.types().count(), 3);
  EXPECT_EQ(m.types().get("t")->getScope(), 0);
  EXPECT_EQ(returnBindings(m), (AttrList{{"AD_TYPE_u", "scope=local  type=float  shape=scalar"},
                                         {"AD_TYPE_t", "scope=global  type=active  "}}));
}

TEST(Declarations, NamedTypeDeclarations) {
  Module m(nullptr, nullptr, nullptr);
  // The type has to be declared before anything that names it; a type name that is not in the
  // table ends the program.
  m.declareType("t", 0, 0, nullptr);
  m.declareGlobalConstant("c1", "t", "3");
  // An empty value means no default for a constant, just as null does, but a variable given an
  // empty value still writes "default=".
  m.declareGlobalConstant("c2", "t", "");
  m.declareGlobalConstant("c3", "t", nullptr);
  m.declareGlobalVar("v1", "t", "2.5");
  m.declareGlobalVar("v2", "t", "");
  m.declareDerivativeObject("d", "t");
  EXPECT_EQ(returnBindings(m), (AttrList{{"AD_TYPE_t", "scope=local  type=integer  "},
                                         {"AD_CONST_c1", "typename=t default=3"},
                                         {"AD_CONST_c2", "typename=t"},
                                         {"AD_CONST_c3", "typename=t"},
                                         {"AD_VAR_v1", "typename=t default=2.5"},
                                         {"AD_VAR_v2", "typename=t default="},
                                         {"AD_DERIV_d", "typename=t"}}));
  EXPECT_EQ(m.types().count(), 1);  // declarations by type name declare no type
}

TEST(Declarations, ImplicitTypeNamesCountAcrossAllFamilies) {
  Module m(nullptr, nullptr, nullptr);
  // A type given by number gets a generated name, and its AD_TYPE_ binding is written just before
  // the declaration that uses it. Constants, derivative objects and variables draw on one counter,
  // giving 0type, 1type, 2type and 3type in turn.
  m.declareGlobalConstant("ad_GRAD_MAX", 0, "5");
  // A type with a name of its own takes no number, so the next generated name is still 1type. It
  // can share the name adj with the derivative object because the prefixes AD_TYPE_ and AD_DERIV_
  // keep the bindings apart.
  m.declareType("adj", 0, 1, "scalar");
  m.declareDerivativeObject("adj", 1, "array,1");
  m.declareGlobalVar("g", 2, "array,2", "0");
  m.declareGlobalConstant("k", 1, nullptr);
  EXPECT_EQ(returnBindings(m),
            (AttrList{{"AD_TYPE_0type", "scope=global  type=integer  shape=scalar"},
                      {"AD_CONST_ad_GRAD_MAX", "typename=0type default=5"},
                      {"AD_TYPE_adj", "scope=local  type=float  shape=scalar"},
                      {"AD_TYPE_1type", "scope=global  type=float  shape=array,1"},
                      {"AD_DERIV_adj", "typename=1type"},
                      {"AD_TYPE_2type", "scope=global  type=active  shape=array,2"},
                      {"AD_VAR_g", "typename=2type default=0"},
                      {"AD_TYPE_3type", "scope=global  type=float  shape=scalar"},
                      {"AD_CONST_k", "typename=3type"}}));
  ASSERT_NE(m.types().get("2type"), nullptr);
  EXPECT_EQ(m.types().get("2type")->getType(), 2);
  EXPECT_EQ(m.types().get("2type")->getScope(), 2);

  // Asking for the count also advances it: four generated names used 0 to 3, so this gives 4 and
  // the next call 5. Each result is a separate string that the caller deletes.
  ZELString& next = m.getNextGlobalCount();
  EXPECT_STREQ(next.text(), "4");
  delete &next;
  ZELString& after = m.getNextGlobalCount();
  EXPECT_STREQ(after.text(), "5");
  delete &after;
}

TEST(Declarations, LongNamesAreNotCut) {
  Module m(nullptr, nullptr, nullptr);
  // With the prefix the type's binding name has 158 characters, and its value has 258: two spaces,
  // "shape=" and the 250 of the shape.
  const std::string name(150, 'n');
  const std::string shape(250, 's');
  m.declareType(name.c_str(), -1, -1, shape.c_str());
  m.declareDerivativeObject(name.c_str(), name.c_str());
  EXPECT_EQ(returnBindings(m), (AttrList{{"AD_TYPE_" + name, "  shape=" + shape},
                                         {"AD_DERIV_" + name, "typename=" + name}}));
}

class DeclarationsDeathTest : public zeltest::TempDirTest {};

TEST_F(DeclarationsDeathTest, FatalDeclarations) {
  struct Case {
    // A plain function pointer is enough because the lambdas capture nothing; the module they work
    // on is passed in.
    void (*declare)(Module&);
    const char* message;
  };
  // Scopes run from 0 to 2 and types from 0 to 3, so 3 and 4 are the first values past the end. In
  // the fourth case the first variable is valid and must print nothing; only the second, with type
  // 7, is fatal.
  const Case cases[] = {
      {[](Module& m) { m.declareType("t", 5, 0, nullptr); }, "Module Error: unknown scope value: 5\n"},
      {[](Module& m) { m.declareType("t", 3, 0, nullptr); }, "Module Error: unknown scope value: 3\n"},
      {[](Module& m) { m.declareType("t", 0, 4, nullptr); }, "Module Error: unknown type value: 4\n"},
      {[](Module& m) { m.declareGlobalVar("g", 1, "scalar", "0"); m.declareGlobalVar("h", 7, "s", ""); },
       "Module Error: unknown type value: 7\n"},
      {[](Module& m) { m.declareGlobalConstant("c", "t", "1"); }, "The typename t has not been defined!\n"},
      {[](Module& m) { m.declareGlobalVar("v", "t", "1"); }, "The typename t has not been defined!\n"},
      {[](Module& m) { m.declareDerivativeObject("d", "t"); }, "The typename t has not been defined!\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    // The module is made inside the call, so each case starts without types or bindings from the
    // case before.
    zeltest::ProcessOutput o = expectExit(
        [&] {
          Module m(nullptr, nullptr, nullptr);
          c.declare(m);
        },
        1);
    EXPECT_EQ(o.out, "");
    // The text is compared whole, not as a pattern, so an extra message or a missing newline fails
    // the case.
    EXPECT_EQ(o.err, c.message);
  }
}

}  // namespace
