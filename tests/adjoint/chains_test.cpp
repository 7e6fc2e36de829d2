// Definition chains of the simplification pass: entering and finding
// definitions, invalidating copy values, dead-definition removal with the
// release of the reads a removed right-hand side made, and the renumbering of
// the surviving temporaries with the variable list it leaves.
#include <gtest/gtest.h>

#include <memory>

#include "adjoint_helpers.h"

namespace adjtest {
namespace {

using Lines = std::vector<std::string>;

class Chains : public AdjointTest {
 protected:
  // The pass state has to be started before define enters a chain, and a fixture object is built
  // afresh for each test.
  Chains() {
    a.work().startPass();
  }

  // A chain for the assignment given in text form, entered with addChain.
  Chain* define(ZEL* stmt, ZEL* copy = nullptr) {
    // The fixture owns the chains, while addChain and the statement's hook deal in raw pointers.
    // Holding them by unique_ptr keeps their addresses fixed when the vector grows.
    owned_.push_back(std::make_unique<Chain>(stmt, copy));
    a.addChain(owned_.back().get());
    return owned_.back().get();
  }

  std::vector<std::unique_ptr<Chain>> owned_;
};

TEST_F(Chains, ConstructorRecordsTheDefinition) {
  ZEL* stmt = read(assign(val("y"), val("x")));
  Chain chain(stmt, stmt->rhs());
  EXPECT_STREQ(chain.text(), "y") << "a value node is named by its child";
  EXPECT_EQ(chain.defNode(), stmt);
  EXPECT_EQ(chain.lhsNode(), stmt->d());
  EXPECT_EQ(chain.getCopy(), stmt->rhs());
  // The constructor alone sets the hook; entering the chain into the table of live definitions is
  // a separate step, done by addChain.
  EXPECT_EQ(stmt->getHook(), &chain);
  EXPECT_FALSE(chain.isUsed());
}

TEST(ChainDeath, AssignmentWithoutLeftHandSideEndsTheProcess) {
  // The constructor ends the process with status 1, so gtest runs it in a child process and
  // matches what that child wrote to stderr.
  EXPECT_EXIT(Chain(new ZEL(ASSGN_T), nullptr), testing::ExitedWithCode(1),
              "^Fatal Error in Module: unknown statment ASSGN_T\n$");
}

TEST_F(Chains, SearchFindsOnlyADefinitionOfTheSameNodeType) {
  Chain* y = define(read(assign(val("y"), num("2.0"))));
  Chain* t = define(read(assign(loc("!!loc_0"), val("y"))));
  EXPECT_EQ(a.searchChain(read(val("y"))).chain(), y);
  // The variable and its derivative reference carry the same child name y, so a lookup by text
  // alone would wrongly return the definition of y here.
  EXPECT_EQ(a.searchChain(read(deriv("y"))).chain(), nullptr);
  EXPECT_EQ(a.searchChain(read(loc("!!loc_0"))).chain(), t);
  EXPECT_EQ(a.searchChain(read(loc("!!loc_1"))).chain(), nullptr);
  EXPECT_EQ(a.searchChain(read(num("2.0"))).chain(), nullptr);
  // A value node without a child has no name to look up, and the search answers with a null chain.
  EXPECT_EQ(a.searchChain(read(node("VAL_T"))).chain(), nullptr);
}

TEST_F(Chains, RedefinitionSupersedesAndInvalidatesCopiesThatReadTheVariable) {
  ZEL* first = read(assign(loc("!!loc_0"), mul(val("a"), val("b"))));
  Chain* t0 = define(first);
  ZEL* copyStmt = read(assign(loc("!!loc_1"), val("y")));
  // The second argument is the value that may stand in for !!loc_1. It holds until y is assigned
  // again; after that, putting y in place of !!loc_1 would read the new value.
  Chain* t1 = define(copyStmt, copyStmt->rhs());
  ZEL* other = read(assign(loc("!!loc_2"), val("z")));
  Chain* t2 = define(other, other->rhs());

  Chain* y = define(read(assign(val("y"), num("1.0"))));
  EXPECT_EQ(t1->getCopy(), nullptr) << "!!loc_1's copy reads y";
  EXPECT_EQ(t2->getCopy(), other->rhs()) << "!!loc_2's copy reads z";
  EXPECT_EQ(a.searchChain(read(loc("!!loc_1"))).chain(), t1) << "the copy goes, the definition stays";
  EXPECT_EQ(a.searchChain(read(val("y"))).chain(), y);

  Chain* again = define(read(assign(loc("!!loc_0"), val("c"))));
  EXPECT_EQ(a.searchChain(read(loc("!!loc_0"))).chain(), again);
  EXPECT_NE(again, t0);
  // Five definitions have been entered under four names, !!loc_0, !!loc_1, !!loc_2 and y, so the
  // last one replaced an entry instead of adding one.
  EXPECT_EQ(a.work().pass.liveChains.size(), 4) << "the old definition of !!loc_0 left the table";
  // The hook is how a superseded definition can still be judged dead once the table has forgotten
  // it.
  EXPECT_EQ(first->getHook(), t0) << "its statement still reaches it";
  EXPECT_EQ(a.isDeadDefinition(first), 1) << "nothing read it before the redefinition";
}

TEST_F(Chains, ChainWithoutNameIsEnteredNowhere) {
  ZEL* stmt = read(assign(num("2.0"), val("x")));
  Chain* unnamed = define(stmt);
  // A constant on the left gives an empty name, and addChain leaves such a chain out of the table,
  // though the constructor has already hooked it to its statement.
  EXPECT_STREQ(unnamed->text(), "");
  EXPECT_EQ(stmt->getHook(), unnamed);
  EXPECT_EQ(a.work().pass.liveChains.size(), 0);
}

TEST_F(Chains, DeadDefinitionAndElimOfOneStatement) {
  struct Case {
    const char* what;
    std::string lhs;
    int uses;  // uses counted (positive) or released (negative)
    bool dead;
  };
  // A definition is dead when its name has the !! mark and its use count is exactly zero. A count
  // of -1 keeps the statement, so releasing too many reads errs towards keeping code.
  const Case cases[] = {
      {"unread temporary", loc("!!loc_0"), 0, true},
      {"read temporary", loc("!!loc_0"), 1, false},
      {"more reads released than counted", loc("!!loc_0"), -1, false},
      {"program variable", val("y"), 0, false},
      {"local without the temporary mark", loc("t"), 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ZEL* list = read(stmts(assign(c.lhs, mul(val("a"), val("b")))));
    ZEL* stmt = list->d();
    Chain* chain = define(stmt);
    for (int i = 0; i < c.uses; ++i) chain->addUse(stmt);
    // For uses = -1 the loop above does not run and this one runs once, taking the count from 0 to
    // -1.
    for (int i = 0; i > c.uses; --i) chain->detachUse(stmt);
    EXPECT_EQ(a.isDeadDefinition(stmt), c.dead ? 1 : 0);
    // elim may be called on live statements as well, since it makes the dead-definition check
    // itself and then leaves the list as it was.
    a.elim(stmt, list, nullptr);
    EXPECT_EQ(list->d(), c.dead ? nullptr : stmt);
  }
}

TEST_F(Chains, StatementWithoutChainIsNotDead) {
  EXPECT_EQ(a.isDeadDefinition(read(assign(loc("!!loc_0"), val("x")))), 0);
}

TEST_F(Chains, ElimUnlinksBetweenNeighbours) {
  ZEL* list = read(stmts(assign(val("r"), val("a")), assign(loc("!!loc_0"), val("b")), assign(val("s"), val("c"))));
  for (ZEL* s = list->d(); s; s = s->r()) define(s);
  // elim starts at the first statement and works along its siblings. The dead one is in the
  // middle, so the right link of r = a has to be moved on to s = c.
  a.elim(list->d(), list, nullptr);
  EXPECT_EQ(showAll(list->down()), (Lines{"r = a", "s = c"}));
}

TEST_F(Chains, ReleasedReadsGoToTheDefinitionLiveAtTheEnd) {
  Chain* first = define(read(assign(loc("!!loc_0"), val("a"))));
  first->addUse(nullptr);
  Chain* second = define(read(assign(loc("!!loc_0"), val("b"))));
  // The name is looked up in the table, which now gives the second definition. Its count goes from
  // 0 to -1 while the first stays at 1, so neither becomes dead.
  a.elimExpr(read(add(loc("!!loc_0"), val("x"))));
  EXPECT_TRUE(first->isUsed()) << "the read was counted here but is not released here";
  EXPECT_TRUE(second->isUsed()) << "released below zero, which counts as used";
}

TEST_F(Chains, TemporariesFeedingOnlyDeadCodeGoInOnePass) {
  const std::string list = stmts(assign(loc("!!loc_0"), mul(val("a"), val("b"))),
                                 assign(loc("!!loc_1"), mul(loc("!!loc_0"), val("c"))),
                                 assign(loc("!!adj_0"), add(loc("!!loc_1"), val("a"))),
                                 assign(val("r"), val("a")));
  // Nothing reads !!adj_0. Removing it releases the one read of !!loc_1, and removing that
  // releases the one read of !!loc_0, so the removal has to run from later statements to earlier
  // ones to finish in one go.
  EXPECT_EQ(simplified(list), (Lines{"r = a"}));
  EXPECT_EQ(varList(a), "");
}

TEST_F(Chains, RenameNumbersByFirstAppearance) {
  ZEL* tree = read(node("LIST_T", loc("!!loc_5"), loc("!!loc_2"), add(loc("!!loc_5"), loc("!!adj_4")),
                        loc("!!adj_1"), loc("!!adj_4"), var("x"), loc("t_9")));
  // This puts a stale name in the variable list, so the check at the end shows that the list holds
  // what rename entered and nothing older.
  a.getVar(8, "loc");
  a.clearVarList();
  a.rename(tree);
  // The loc and adj series count separately: !!loc_5 is met first and becomes !!loc_0, !!loc_2
  // becomes !!loc_1, and !!adj_4, met inside the sum before !!adj_1, becomes !!adj_0. Later
  // occurrences reuse the number already given. t_9 lacks the mark and stays.
  EXPECT_EQ(show(tree), "LIST_T(!!loc_0, !!loc_1, !!loc_0 + !!adj_0, !!adj_1, !!adj_0, VAR_T{x}, t_9)");
  EXPECT_EQ(varList(a), "!!loc_0,!!loc_1,!!adj_0,!!adj_1,");
}

TEST_F(Chains, RenameKeepsOtherTemporariesNames) {
  ZEL* tree = read(node("LIST_T", loc("!!i_0"), loc("!!loc_3")));
  a.rename(tree);
  // A name of another series is left alone and takes no number from the loc series, which still
  // starts at 0.
  EXPECT_EQ(show(tree), "LIST_T(!!i_0, !!loc_0)");
}

TEST_F(Chains, RenameReproducesNamesAlreadyInOrder) {
  ZEL* tree = read(node("LIST_T", loc("!!loc_0"), loc("!!adj_0"), loc("!!loc_1"), loc("!!adj_1")));
  a.rename(tree);
  EXPECT_EQ(show(tree), "LIST_T(!!loc_0, !!adj_0, !!loc_1, !!adj_1)");
}

TEST_F(Chains, PassRenumbersSurvivorsAndDeclaresExactlyThem) {
  // Numbers are given after removal, so the unread !!loc_7 uses none up: !!loc_5 becomes !!loc_0,
  // and !!loc_2 becomes !!loc_1 rather than !!loc_2.
  const std::string list = stmts(assign(loc("!!loc_5"), mul(val("a"), val("b"))),
                                 assign(loc("!!adj_9"), mul(loc("!!loc_5"), val("a"))),
                                 assign(loc("!!loc_7"), add(val("a"), val("b"))),  // never read
                                 assign(loc("!!loc_2"), mul(loc("!!adj_9"), val("c"))),
                                 assign(val("r"), add(loc("!!loc_2"), loc("!!loc_5"))));
  a.getVar(8, "loc");  // left over from generation
  EXPECT_EQ(simplified(list), (Lines{"!!loc_0 = a * b", "!!adj_0 = !!loc_0 * a", "!!loc_1 = !!adj_0 * c",
                                     "r = !!loc_1 + !!loc_0"}));
  EXPECT_EQ(varList(a), "!!loc_0,!!adj_0,!!loc_1,");
}

}  // namespace
}  // namespace adjtest
