// The walker runtime: node checks and their reports, trial matching with
// roll-back, output-tree linking and the shape of a rule.
//
// Trials jump back with longjmp; the functions that call setjmp below keep
// every object with a destructor out of the frames such a jump crosses.
#include <gtest/gtest.h>

#include <csetjmp>
#include <string>

#include "process_helpers.h"
#include <zel/walker/rule.h>
#include "tree_helpers.h"
#include <zel/walker/tree_parser.h>

namespace {

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

// Children are freed by recursion and siblings by the loop. The right link is read before the
// delete because the node is gone afterwards. A null list does nothing. Use it for heap nodes
// only, such as a rule's result; most nodes in these tests are on the stack or at namespace scope.
void freeTree(PCCTS_AST* list) {
  while (list) {
    PCCTS_AST* next = list->right();
    freeTree(list->down());
    delete list;
    list = next;
  }
}

// Nodes the checks look at: 32 is VAR_T, 18 ADD_T, 21 DIV_T, 23 MINUS_T.
ZEL varNode(VAR_T);
// These nodes are at namespace scope because the checks are lambdas without captures: only such a
// lambda converts to the plain function pointer Check.
ZEL addNode(ADD_T);
ZEL divNode(DIV_T);
ZEL minusNode(MINUS_T);

using Check = void (*)(STreeParser&);

// Both ends of a range count as inside: ADD_T (18) and DIV_T (21) pass 18..21, while MINUS_T (23)
// does not.
TEST(TreeParser, ChecksAndReportsOutsideTrials) {
  struct Case {
    const char* what;
    Check check;
    const char* report;
  };
  const Case cases[] = {
      {"MATCH hit", [](STreeParser& p) { p.MATCH(&varNode, 32); }, ""},
      {"MATCH miss", [](STreeParser& p) { p.MATCH(&varNode, 10); },
       "parse error: expected token 10 found token 32\n"},
      {"MATCH null", [](STreeParser& p) { p.MATCH(nullptr, 10); },
       "parse error: expected token 10 found NULL tree\n"},
      {"MATCHRANGE low end", [](STreeParser& p) { p.MATCHRANGE(&addNode, 18, 21); }, ""},
      {"MATCHRANGE high end", [](STreeParser& p) { p.MATCHRANGE(&divNode, 18, 21); }, ""},
      {"MATCHRANGE above", [](STreeParser& p) { p.MATCHRANGE(&minusNode, 18, 21); },
       "parse error: expected token range 18..21 found token 23\n"},
      {"MATCHRANGE below", [](STreeParser& p) { p.MATCHRANGE(&varNode, 33, 40); },
       "parse error: expected token range 33..40 found token 32\n"},
      {"MATCHRANGE null", [](STreeParser& p) { p.MATCHRANGE(nullptr, 18, 21); },
       "parse error: expected token range 18..21 found NULL tree\n"},
      {"WILDCARD node", [](STreeParser& p) { p.WILDCARD(&varNode); }, ""},
      {"WILDCARD null", [](STreeParser& p) { p.WILDCARD(nullptr); },
       "parse error: expected any token/tree found found NULL tree\n"},
      {"no_viable_alt tree", [](STreeParser& p) { p.no_viable_alt("stmt2", &varNode); },
       "parse error: in rule stmt2, no viable alternative for tree\n"},
      {"no_viable_alt null", [](STreeParser& p) { p.no_viable_alt("expr", nullptr); },
       "parse error: in rule expr, no viable alternative for NULL tree\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new parser for each case, so that the error count below covers this one check.
    STreeParser p;
    CaptureStderr();
    c.check(p);  // returns normally
    EXPECT_EQ(GetCapturedStderr(), c.report);
    EXPECT_EQ(p.guessing, 0);
    // An empty report starts with the terminating zero, so a hit expects 0 errors and a miss
    // exactly 1.
    EXPECT_EQ(p.errorCount(), c.report[0] ? 1 : 0);
  }
}

// Runs check as a trial the way a rule does; 1 when the trial failed and
// came back through the return point, 0 when the check completed.
int runTrial(STreeParser& p, Check check) {
  // Holds what the trial replaces. It is declared before setjmp in the frame the jump lands in, so
  // the jump skips no destructor of it.
  STreeParser area;
  volatile int failed = 0;
  // The save must come before guessing and the return point are overwritten, or the restore would
  // bring back the trial's own values.
  p.save_state(&area);
  p.guessing = 1;
  // setjmp gives 0 on the direct call and nonzero when a failing check lands here. It has to be
  // called in this function, because the frame that called it must still be active when the jump
  // comes.
  if (setjmp(p.guess_return) == 0) {
    check(p);
  } else {
    failed = 1;
  }
  // Both outcomes pass through here, so a trial that succeeds also leaves trial mode.
  p.restore_state(&area);
  return failed;
}

// Much the same checks as above, now in trial mode: a failure neither prints nor counts as an
// error, it only jumps. In "hit then miss" the first MATCH returns normally and the second, 19
// against ADD_T (18), makes the whole trial fail.
TEST(TreeParser, FailingCheckInATrialJumpsBackSilently) {
  struct Case {
    const char* what;
    Check check;
    int fails;
  };
  const Case cases[] = {
      {"MATCH hit", [](STreeParser& p) { p.MATCH(&varNode, 32); }, 0},
      {"MATCH miss", [](STreeParser& p) { p.MATCH(&varNode, 10); }, 1},
      {"MATCH null", [](STreeParser& p) { p.MATCH(nullptr, 32); }, 1},
      {"MATCHRANGE in", [](STreeParser& p) { p.MATCHRANGE(&addNode, 18, 21); }, 0},
      {"MATCHRANGE out", [](STreeParser& p) { p.MATCHRANGE(&minusNode, 18, 21); }, 1},
      {"MATCHRANGE null", [](STreeParser& p) { p.MATCHRANGE(nullptr, 18, 21); }, 1},
      {"WILDCARD node", [](STreeParser& p) { p.WILDCARD(&varNode); }, 0},
      {"WILDCARD null", [](STreeParser& p) { p.WILDCARD(nullptr); }, 1},
      {"two hits", [](STreeParser& p) { p.MATCH(&varNode, 32); p.WILDCARD(&addNode); }, 0},
      {"hit then miss", [](STreeParser& p) { p.MATCH(&varNode, 32); p.MATCH(&addNode, 19); }, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    STreeParser p;
    CaptureStderr();
    EXPECT_EQ(runTrial(p, c.check), c.fails);
    EXPECT_EQ(GetCapturedStderr(), "");
    EXPECT_EQ(p.guessing, 0);
    EXPECT_EQ(p.errorCount(), 0);
  }
}

// A landing is an arrival at a return point through a jump, so it counts failures of that trial.
// guessingAfterInner should be 1, since the outer trial is still running, and guessingAfterOuter
// 0.
struct NestedResult {
  int innerLandings;
  int guessingAfterInner;
  int outerLandings;
  int guessingAfterOuter;
};

// An outer trial that runs an inner trial (MATCH against innerType) and then
// MATCHes against outerType itself; all on the VAR_T node.
NestedResult nestedTrial(STreeParser& p, int innerType, int outerType) {
  // Each trial needs an area of its own: the inner save would otherwise overwrite the state the
  // outer trial has to return to.
  STreeParser outerArea;
  STreeParser innerArea;
  // These change after the outer setjmp and are read after a possible jump back to it. Without
  // volatile their values would be indeterminate then.
  volatile int innerLandings = 0;
  volatile int guessingAfterInner = -1;
  volatile int outerLandings = 0;
  p.save_state(&outerArea);
  p.guessing = 1;
  if (setjmp(p.guess_return) == 0) {
    p.save_state(&innerArea);
    p.guessing = 1;
    // This replaces the outer return point in the same field, so until the restore a failing check
    // lands here and not in the outer trial.
    if (setjmp(p.guess_return) == 0)
      p.MATCH(&varNode, innerType);
    else
      innerLandings = innerLandings + 1;
    // Puts the outer return point back before the next MATCH. With 10/10 the first MATCH lands at
    // the inner setjmp, this line restores, and the second MATCH lands at the outer one: one
    // landing each.
    p.restore_state(&innerArea);
    guessingAfterInner = p.guessing;
    // A second landing means the inner return point was left in place; stop
    // here rather than jump back to it again.
    if (innerLandings < 2) p.MATCH(&varNode, outerType);
  } else {
    outerLandings = outerLandings + 1;
  }
  p.restore_state(&outerArea);
  // p.guessing is read after the outer restore, so it shows the mode the caller gets back.
  return {innerLandings, guessingAfterInner, outerLandings, p.guessing};
}

TEST(TreeParser, NestedTrialsRestoreTheEnclosingTrial) {
  struct Case {
    int innerType;
    int outerType;
    NestedResult expected;
  };
  const Case cases[] = {
      {32, 32, {0, 1, 0, 0}},  // both succeed
      {10, 32, {1, 1, 0, 0}},  // the inner fails, the outer goes on in trial mode
      {10, 10, {1, 1, 1, 0}},  // after the inner failure the outer's return point is back
      {32, 10, {0, 1, 1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.innerType << "/" << c.outerType);
    STreeParser p;
    CaptureStderr();
    NestedResult r = nestedTrial(p, c.innerType, c.outerType);
    EXPECT_EQ(GetCapturedStderr(), "");
    EXPECT_EQ(r.innerLandings, c.expected.innerLandings);
    EXPECT_EQ(r.guessingAfterInner, c.expected.guessingAfterInner);
    EXPECT_EQ(r.outerLandings, c.expected.outerLandings);
    EXPECT_EQ(r.guessingAfterOuter, c.expected.guessingAfterOuter);
  }
}

// With no root, the first child itself becomes the result and later ones are linked to its right,
// so the outline has no parentheses.
TEST(TreeParser, MkchildWithoutRootMakesTheFirstChildTheResult) {
  ZEL a(ASSGN_T), b(CALL_T), c(LABEL_T), d(CONST_T);
  b.setRight(&c);  // a child that is a list of two
  STreeParser p;
  PCCTS_AST *root = nullptr, *first = nullptr, *last = nullptr;

  p._mkchild(&root, &first, &last, &a);
  EXPECT_EQ(root, &a);
  EXPECT_EQ(first, &a);
  EXPECT_EQ(last, &a);

  // last has to move on to c, the end of the added list, and not stop at b. Otherwise the next
  // child would be linked over b's right pointer and c would be lost.
  p._mkchild(&root, &first, &last, &b);
  EXPECT_EQ(a.right(), &b);
  EXPECT_EQ(last, &c);
  EXPECT_EQ(first, &a);

  p._mkchild(&root, &first, &last, &d);
  EXPECT_EQ(c.right(), &d);
  EXPECT_EQ(last, &d);
  EXPECT_EQ(root, &a);
  EXPECT_EQ(outline(root), "10 8 12 34");
}

// The end of the list must be found for the very first child too: z goes after y, not after x.
TEST(TreeParser, MkchildFirstChildThatIsAList) {
  ZEL x(CALL_T), y(LABEL_T), z(CONST_T);
  x.setRight(&y);
  STreeParser p;
  PCCTS_AST *root = nullptr, *first = nullptr, *last = nullptr;
  p._mkchild(&root, &first, &last, &x);
  EXPECT_EQ(root, &x);
  EXPECT_EQ(last, &y);
  p._mkchild(&root, &first, &last, &z);
  EXPECT_EQ(y.right(), &z);
  EXPECT_EQ(outline(root), "8 12 34");
}

TEST(TreeParser, MkchildUnderARoot) {
  ZEL r(ASSGN_T), a(VAR_T), b(CALL_T), c(LABEL_T), d(CONST_T);
  b.setRight(&c);
  STreeParser p;
  PCCTS_AST *root = nullptr, *first = nullptr, *last = nullptr;
  // Setting a root leaves first and last null, so the next child counts as the first one and is
  // hung below the root.
  p._mkroot(&root, &first, &last, &r);
  EXPECT_EQ(root, &r);
  EXPECT_EQ(first, nullptr);
  EXPECT_EQ(last, nullptr);
  for (ZEL* child : {&a, &b, &d}) p._mkchild(&root, &first, &last, child);
  EXPECT_EQ(root, &r);
  EXPECT_EQ(first, &a);
  EXPECT_EQ(last, &d);
  EXPECT_EQ(outline(root), "10(32 8 12 34)");
}

// A null child must not count as the first one: all three pointers stay as they were, and the real
// child added next still starts the list, with or without a root.
TEST(TreeParser, MkchildOfNullIntoAnEmptyBuilderChangesNothing) {
  for (bool withRoot : {false, true}) {
    SCOPED_TRACE(withRoot);
    ZEL r(ASSGN_T), a(VAR_T);
    STreeParser p;
    PCCTS_AST *root = withRoot ? &r : nullptr, *first = nullptr, *last = nullptr;
    p._mkchild(&root, &first, &last, nullptr);
    EXPECT_EQ(root, withRoot ? &r : nullptr);
    EXPECT_EQ(first, nullptr);
    EXPECT_EQ(last, nullptr);
    EXPECT_EQ(r.down(), nullptr);
    p._mkchild(&root, &first, &last, &a);
    EXPECT_EQ(root, withRoot ? static_cast<PCCTS_AST*>(&r) : &a);
    EXPECT_EQ(first, &a);
  }
}

// stmt : #(ASSGN_T . .) ;  written the way the generator's rules are.
void stmtRule(STreeParser& p, PCCTS_AST** cursor, PCCTS_AST** result) {
  Rule rule(p, "stmt", cursor, result);
  if (rule.at(ASSGN_T)) {
    ZEL* matched = rule.node;
    p.MATCH(matched, ASSGN_T);
    PCCTS_AST *root = nullptr, *first = nullptr, *last = nullptr;
    // The output is built from copies, so the input tree keeps its links. The root's copy is
    // shallow because its children are added one by one below.
    p._mkroot(&root, &first, &last, matched->shallowCopy());
    PCCTS_AST* current = matched->down();
    for (int k = 0; k < 2; ++k) {
      p.WILDCARD(current);
      // The copy takes the child's subtree but not its right siblings; otherwise 10(32 34) would
      // come out as 10(32 34 34).
      p._mkchild(&root, &first, &last, current->deepCopy());
      current = current->right();
    }
    rule.setResult(root);
    rule.next();
  } else {
    // Outside a trial this reports and returns, so finish() still runs and the cursor stays put.
    // In a trial it jumps out of this function.
    rule.noViableAlt();
  }
  rule.finish();
}

TEST(TreeParser, RuleMatchesAndMovesTheCursor) {
  ZEL assign(ASSGN_T), lhs(VAR_T), rhs(CONST_T), after(CALL_T);
  assign.addLastChild(&lhs);
  assign.addLastChild(&rhs);
  // The right sibling is where the cursor must stand after the match.
  assign.setRight(&after);
  STreeParser p;
  PCCTS_AST* cursor = &assign;
  PCCTS_AST* result = &after;  // cleared on entry
  CaptureStderr();
  stmtRule(p, &cursor, &result);
  EXPECT_EQ(GetCapturedStderr(), "");
  EXPECT_EQ(cursor, &after);
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(outline(result), "10(32 34)");
  EXPECT_NE(result, &assign);
  EXPECT_NE(result->down(), &lhs);
  EXPECT_EQ(outline(&assign), "10(32 34) 8");  // the input is unchanged
  // The result consists of heap copies that nothing else owns, while the input nodes are on the
  // stack.
  freeTree(result);
}

TEST(TreeParser, RuleWithoutViableAlternative) {
  ZEL call(CALL_T), next(LABEL_T);
  call.setRight(&next);
  struct Case {
    PCCTS_AST* start;
    const char* report;
  };
  const Case cases[] = {
      {&call, "parse error: in rule stmt, no viable alternative for tree\n"},
      {nullptr, "parse error: in rule stmt, no viable alternative for NULL tree\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.report);
    STreeParser p;
    PCCTS_AST* cursor = c.start;
    // Starts out non-null so that the check below shows the rule clearing it on failure.
    PCCTS_AST* result = &next;
    CaptureStderr();
    stmtRule(p, &cursor, &result);
    EXPECT_EQ(GetCapturedStderr(), c.report);
    EXPECT_EQ(cursor, c.start);
    EXPECT_EQ(result, nullptr);
  }
}

// At namespace scope for the lambda below, which may not capture.
ZEL trialCall(CALL_T);

TEST(TreeParser, RuleWithoutViableAlternativeFailsATrial) {
  STreeParser p;
  CaptureStderr();
  // The jump leaves from inside stmtRule and crosses its frame and the lambda's to land in
  // runTrial. The lambda therefore holds nothing but plain pointers.
  int failed = runTrial(p, [](STreeParser& parser) {
    PCCTS_AST* cursor = &trialCall;
    PCCTS_AST* result = nullptr;
    stmtRule(parser, &cursor, &result);
  });
  EXPECT_EQ(GetCapturedStderr(), "");
  EXPECT_EQ(failed, 1);
  EXPECT_EQ(p.guessing, 0);
}

// GoogleTest runs suites whose names end in DeathTest before the others.
class TreeParserDeathTest : public zeltest::TempDirTest {};

TEST_F(TreeParserDeathTest, PanicEndsTheProcessWith255) {
  zeltest::ProcessOutput o = expectExit(
      [] {
        STreeParser p;
        p.panic("msg");
      },
      255);
  EXPECT_EQ(o.out, "");
  EXPECT_EQ(o.err, "panic: msg\n");
}

}  // namespace
