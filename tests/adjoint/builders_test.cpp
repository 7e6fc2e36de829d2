// The node builders the rules share: adjoint temporaries with their
// initialisations, the names of the gradient-assembly routines, and call
// nodes made from a name node and an argument list.
#include <gtest/gtest.h>

#include "adjoint_helpers.h"

namespace adjtest {
namespace {

using Builders = AdjointTest;

// Numbering starts at 0 because the fixture resets the statement state before each test.
TEST_F(Builders, AllocAdjointNamesInOrderAndAppendsItsInitialisation) {
  ZEL* first = a.allocAdjoint(1.0);
  ZEL* second = a.allocAdjoint(0.0);

  EXPECT_EQ(first->type(), LOC_T);
  EXPECT_EQ(attrText(first, NAME_A), "!!adj_0");
  EXPECT_EQ(second->type(), LOC_T);
  EXPECT_EQ(attrText(second, NAME_A), "!!adj_1");
  EXPECT_EQ(showAll(a.work().sweep.adjInitStmts),
            (std::vector<std::string>{"!!adj_0 = " + ONE, "!!adj_1 = " + ZERO}));
  // The initialisation holds its own copy; the returned node is not linked into it.
  EXPECT_NE(a.work().sweep.adjInitStmts->d(), first);
  // Inside the initialisation the target has the constant as its right sibling; the returned node
  // must have none, or placing it in another tree would drag the constant along.
  EXPECT_EQ(first->right(), nullptr);
  EXPECT_EQ(a.work().sweep.adjInitStmts->d()->type(), LOC_T);
  EXPECT_EQ(a.work().sweep.adjInitStmts->d()->r()->type(), CONST_T);
  // Each name is followed by a comma, the last one too.
  EXPECT_EQ(varList(a), "!!adj_0,!!adj_1,");
}

// The reset clears the list as well as the counter: only the 0.5 initialisation is left, and it
// takes number 0 again.
TEST_F(Builders, AllocAdjointNumbersAfreshAfterAReset) {
  a.allocAdjoint(1.0);
  a.allocAdjoint(0.0);
  a.resetStatementState();
  ZEL* again = a.allocAdjoint(0.5);
  EXPECT_EQ(attrText(again, NAME_A), "!!adj_0");
  EXPECT_EQ(showAll(a.work().sweep.adjInitStmts), (std::vector<std::string>{"!!adj_0 = 5.000000000000000e-01"}));
}

// A fixed routine's number becomes the decimal suffix of its name, without padding or an upper
// cut-off among these cases; 0 is an ordinary number, distinct from the counted routine.
TEST_F(Builders, AssembleFunctionNames) {
  const std::pair<ad_adj::Routine, const char*> cases[] = {{ad_adj::COPY, "ad_adj_axpy_copy"},
                                                            {ad_adj::COUNTED, "ad_adj_axpy_n"},
                                                            {ad_adj::fixed(0), "ad_adj_axpy_0"},
                                                            {ad_adj::fixed(3), "ad_adj_axpy_3"},
                                                            {ad_adj::fixed(40), "ad_adj_axpy_40"},
                                                            {ad_adj::fixed(105060), "ad_adj_axpy_105060"}};
  for (const auto& [routine, name] : cases) {
    ZEL* n = a.getAssembleFuncName(routine);
    EXPECT_EQ(n->type(), NAME_T) << name;
    // Comparing the whole attribute list makes an extra attribute fail, not just a wrong name.
    EXPECT_EQ(attrsOf(n), (std::vector<std::pair<std::string, std::string>>{{NAME_A, name}})) << name;
    EXPECT_EQ(n->down(), nullptr) << name;
  }
}

TEST(CallNodes, NewCallNodeWithoutArgumentsGetsAnEmptyList) {
  // The name gets a child on purpose: without one, a copy of the whole subtree would pass as well.
  ZEL* name = read(node("NAME_T", attr("NAME_A", "f"), val("x")));
  ZEL* c = newCallNode(name, nullptr);
  ASSERT_EQ(c->type(), CALL_T);
  ASSERT_EQ(children(c).size(), 2u);
  ZEL* copied = c->d();
  EXPECT_NE(copied, name);
  EXPECT_EQ(copied->type(), NAME_T);
  EXPECT_EQ(attrText(copied, NAME_A), "f");
  EXPECT_EQ(copied->down(), nullptr) << "the name is copied without its children";
  EXPECT_EQ(c->d()->r()->type(), LIST_T);
  EXPECT_EQ(c->d()->r()->down(), nullptr);
  EXPECT_EQ(show(c), "f()");
}

TEST(CallNodes, NewCallNodeKeepsTheGivenList) {
  ZEL* name = read(node("NAME_T", attr("NAME_A", "g")));
  ZEL* args = read(node("LIST_T", val("x"), num("2.0")));
  ZEL* c = newCallNode(name, args);
  // Pointer equality: the list itself is linked into the call, not copied, so the caller shares it
  // with the new node.
  EXPECT_EQ(c->d()->r(), args);
  EXPECT_EQ(show(c), "g(x, 2.0)");
}

// One name node serves two calls, which works because each call takes a copy and leaves the
// original unlinked.
TEST_F(Builders, NewCallNodeNamesTheRoutineOfAnAssemblyName) {
  ZEL* name = a.getAssembleFuncName(ad_adj::COPY);
  EXPECT_EQ(show(newCallNode(name, nullptr)), "ad_adj_axpy_copy()");
  EXPECT_EQ(show(newCallNode(name, read(node("LIST_T", val("y"))))), "ad_adj_axpy_copy(y)");
  EXPECT_EQ(attrText(name, NAME_A), "ad_adj_axpy_copy") << "the name node is left to the caller";
  EXPECT_EQ(name->right(), nullptr);
}

}  // namespace
}  // namespace adjtest
