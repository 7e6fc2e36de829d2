// The template scanner ast_scan.
#include <gtest/gtest.h>

#include <string>

#include "tree_helpers.h"

namespace {

// ASSGN( VAL, ADD( VAL, CONST ) ), i.e. "#( 10 36 #( 18 36 34 ) )".
struct Statement {
  // Leaves are made before the nodes that hold them, because node takes its children ready made.
  // The two operands differ in type, 36 and 34, so a template can tell them apart.
  explicit Statement(NodePool& pool) {
    target = pool.node(VAL_T);
    left = pool.node(VAL_T);
    right = pool.node(CONST_T);
    sum = pool.node(ADD_T, {left, right});
    root = pool.node(ASSGN_T, {target, sum});
  }
  ZEL *root, *target, *sum, *left, *right;
};

TEST(AstScan, LabelsReceiveTheMatchedNodes) {
  NodePool pool;
  Statement s(pool);
  // Both start at the root, which neither label should receive, so a label that is left unwritten
  // fails the checks below.
  PCCTS_AST *l1 = s.root, *l2 = s.root;
  EXPECT_EQ(s.root->ast_scan("#( 10 %1:36 %2:. )", &l1, &l2), 2);
  EXPECT_EQ(l1, s.target);
  EXPECT_EQ(l2, s.sum);
}

TEST(AstScan, NestedTemplatesAndRootLabel) {
  NodePool pool;
  Statement s(pool);
  PCCTS_AST *l1, *l2, *l3, *l4;
  // A label may stand on the root of a nested template too; number n fills the nth pointer passed.
  EXPECT_EQ(s.root->ast_scan("#( %1:10 . #( %2:18 %3:36 %4:34 ) )", &l1, &l2, &l3, &l4), 4);
  EXPECT_EQ(l1, s.root);
  EXPECT_EQ(l2, s.sum);
  EXPECT_EQ(l3, s.left);
  EXPECT_EQ(l4, s.right);

  // Without white space, with tabs and newlines.
  EXPECT_EQ(s.root->ast_scan("#(10 .#(18%1:.%2:34))", &l1, &l2), 2);
  EXPECT_EQ(l1, s.left);
  EXPECT_EQ(l2, s.right);
  EXPECT_EQ(s.root->ast_scan("#(\t10\n%1:36 . )", &l1), 1);
  EXPECT_EQ(l1, s.target);
}

TEST(AstScan, TemplatesWithoutLabels) {
  NodePool pool;
  Statement s(pool);
  // A match without labels returns 0, as does a mismatch before the first label: the result counts
  // stored labels and does not tell the two apart.
  EXPECT_EQ(s.root->ast_scan("#( 10 36 #( 18 . . ) )"), 0);
  EXPECT_EQ(s.root->ast_scan("#( . )"), 0);
}

TEST(AstScan, MismatchesStoreNothingAfterThem) {
  NodePool pool;
  Statement s(pool);
  struct Case {
    const char* templ;
    int stored;
    bool firstSet;
  };
  // In the third case 10 fits the root and 36 the target, so l1 is stored; then the sum's 18 is
  // not 32, and the scan returns 1 with l2 still null.
  const Case cases[] = {
      {"#( 7 %1:. %2:. )", 0, false},            // root type differs
      {"#( 10 %1:32 %2:. )", 0, false},          // first child type differs
      {"#( 10 %1:36 %2:32 )", 1, true},          // second differs: the first was stored
      {"#( 10 #( 36 %1:. ) %2:. )", 0, false},   // template children under a leaf
  };
  for (const Case& c : cases) {
    PCCTS_AST* l1 = s.root;  // labels start out null, whatever they held
    PCCTS_AST* l2 = s.root;
    EXPECT_EQ(s.root->ast_scan(c.templ, &l1, &l2), c.stored) << c.templ;
    EXPECT_EQ(l1, c.firstSet ? s.target : nullptr) << c.templ;
    EXPECT_EQ(l2, nullptr) << c.templ;
  }
}

TEST(AstScanDeathTest, MalformedTemplatesPanic) {
  NodePool pool;
  Statement s(pool);
  struct Case {
    const char* templ;
    const char* message;
  };
  // The messages are regular expressions, hence the escaped parentheses. In the last case a colon
  // has to follow %1, so the number 36 is the mismatched token.
  const Case cases[] = {
      {"#( 10", "PCCTS_AST: mismatch token in scan\\(\\): <end-of-string>"},
      {"#( 10 36 ) )", "PCCTS_AST: mismatch token in scan\\(\\): RPAREN"},
      {"10", "PCCTS_AST: bad tree in scan\\(\\)"},
      {"#( 10 x )", "PCCTS_AST: invalid char in scan: 'x'"},
      {"#( 10 %1:#( 36 ) )", "PCCTS_AST: can only label tokens"},
      {"#( 10 %0:36 )", "PCCTS_AST: .*0 is an invalid label"},
      {"#( 10 %1 36 )", "PCCTS_AST: mismatch token in scan\\(\\): INT"},
  };
  for (const Case& c : cases) {
    PCCTS_AST* l1;
    EXPECT_EXIT(s.root->ast_scan(c.templ, &l1), ::testing::ExitedWithCode(1), c.message)
        << c.templ;
  }
}

}  // namespace
