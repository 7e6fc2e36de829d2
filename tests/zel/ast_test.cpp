// The tree toolkit of PCCTS_AST, exercised on ZEL nodes.
#include <gtest/gtest.h>

#include <cstdio>
#include <iterator>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tree_helpers.h"

namespace {

// A typed variable, not a literal: a call that ends in a literal nullptr takes one of the short
// forms of make, while this one reaches the variable argument form, which reads children up to the
// first null.
PCCTS_AST* const kEnd = nullptr;  // terminates the argument list of make

// Variable arguments are not converted to a base class pointer by the call, so each child is
// turned into a PCCTS_AST* before it is passed.
PCCTS_AST* ast(ZEL* n) { return n; }

// A list of leaves of the given types, linked as siblings.
ZEL* leaves(NodePool& pool, std::initializer_list<int> types) {
  // Both stay null for an empty list, and the result is then null. For {2, 3, 4} the node 2 is
  // returned, with 3 and 4 reached through right().
  ZEL* first = nullptr;
  ZEL* last = nullptr;
  for (int t : types) {
    ZEL* n = pool.node(t);
    if (last)
      last->setRight(n);
    else
      first = n;
    last = n;
  }
  return first;
}

// The right siblings of the starting node are taken in as well as its descendants, so a call on a
// bushy copy gathers the whole list of trees.
void collect(PCCTS_AST* list, std::set<PCCTS_AST*>& out) {
  for (PCCTS_AST* n = list; n; n = n->right()) {
    out.insert(n);
    collect(n->down(), out);
  }
}

TEST(Make, ChildListsAreAttachedWhole) {
  NodePool pool;
  ZEL* root = pool.node(1);
  ZEL* a = leaves(pool, {2, 3, 4});
  EXPECT_EQ(PCCTS_AST::make(root, ast(a), kEnd), root);
  EXPECT_EQ(outline(root), "1(2 3 4)");

  ZEL* root2 = pool.node(1);
  ZEL* a2 = leaves(pool, {2, 3, 4});
  ZEL* b = leaves(pool, {5, 6});
  ZEL* c = pool.node(7);
  // Each argument is a sibling list of its own, and the next one is linked behind its last node: 4
  // gets 5 as its right sibling, and 6 gets 7.
  EXPECT_EQ(PCCTS_AST::make(root2, ast(a2), ast(b), ast(c), kEnd), root2);
  EXPECT_EQ(outline(root2), "1(2 3 4 5 6 7)");
}

TEST(Make, RootWithoutChildrenAndNullRoot) {
  NodePool pool;
  ZEL* root = pool.node(1);
  EXPECT_EQ(PCCTS_AST::make(root, kEnd), root);
  EXPECT_EQ(outline(root), "1");

  ZEL* a = leaves(pool, {2, 3});
  ZEL* b = pool.node(4);
  // Without a root the lists are still joined, and the first node of the first list stands for the
  // result.
  EXPECT_EQ(PCCTS_AST::make(nullptr, ast(a), ast(b), kEnd), a);
  EXPECT_EQ(outline(a), "2 3 4");
  EXPECT_EQ(PCCTS_AST::make(nullptr, kEnd), nullptr);

  ZEL* c = pool.node(5);
  ZEL* d = pool.node(6);
  // The root can be used again here because the earlier call gave it no children; one that has
  // children is refused.
  EXPECT_EQ(PCCTS_AST::make(root, ast(c), kEnd, ast(d), kEnd), root);  // stops at the first null
  EXPECT_EQ(outline(root), "1(5)");
}

// The short forms that end in a literal nullptr build what the variable
// argument form builds, null children and refusals included.
TEST(Make, ShortFormsAgreeWithTheListForm) {
  struct Case {
    std::vector<int> children;  // 0 for a null child
    bool rootHasChild;
  };
  // A null child ends the list in both forms: {0, 3} builds just the root, and {2, 0, 4} drops the
  // third child. The last case gives the root a child beforehand, so both forms have to refuse it.
  const Case cases[] = {{{}, false}, {{2}, false}, {{2, 3}, false}, {{2, 3, 4}, false},
                        {{0, 3}, false}, {{2, 0, 4}, false}, {{2, 3}, true}};
  for (const Case& c : cases) {
    std::string outlines[2];
    PCCTS_AST* results[2];
    NodePool pool;
    // Form 0 is the variable argument form and form 1 the short one. Each round builds its own
    // root and children, since make links the nodes it is given.
    for (int form = 0; form < 2; ++form) {
      ZEL* root = c.rootHasChild ? pool.node(1, {pool.node(9)}) : pool.node(1);
      PCCTS_AST* k[3] = {nullptr, nullptr, nullptr};
      // Each child is a list of two, such as 2 and 12, so a form that linked only the first node
      // of a list would lose the second. For {2, 3} the outline has the children 2 12 3 13.
      for (size_t i = 0; i < c.children.size(); ++i)
        if (c.children[i]) k[i] = ast(leaves(pool, {c.children[i], c.children[i] + 10}));
      PCCTS_AST* made = nullptr;
      // The form is chosen when the call is compiled, by the literal nullptr at its end, so each
      // number of children needs its own pair of calls.
      switch (c.children.size()) {
        case 0: made = form ? PCCTS_AST::make(root, nullptr) : PCCTS_AST::make(root, kEnd); break;
        case 1: made = form ? PCCTS_AST::make(root, k[0], nullptr) : PCCTS_AST::make(root, k[0], kEnd); break;
        case 2: made = form ? PCCTS_AST::make(root, k[0], k[1], nullptr) : PCCTS_AST::make(root, k[0], k[1], kEnd); break;
        default:
          made = form ? PCCTS_AST::make(root, k[0], k[1], k[2], nullptr) : PCCTS_AST::make(root, k[0], k[1], k[2], kEnd);
      }
      results[form] = made ? made : nullptr;
      // The two forms work on different nodes, so their pointers cannot be compared. The outline
      // is taken only when the root itself came back; the words keep a null result apart from some
      // other node.
      outlines[form] = made == root ? outline(root) : made ? "other" : "null";
    }
    EXPECT_EQ(outlines[1], outlines[0]) << c.children.size();
    EXPECT_EQ(results[1] == nullptr, results[0] == nullptr);
  }
}

TEST(Make, RootThatAlreadyHasChildrenIsRefused) {
  NodePool pool;
  ZEL* root = pool.node(1, {pool.node(2)});
  ZEL* x = pool.node(3);
  EXPECT_EQ(PCCTS_AST::make(root, ast(x), kEnd), nullptr);
  EXPECT_EQ(outline(root), "1(2)");
  // A refused call must leave the child unlinked too, so that the caller can still place it
  // elsewhere.
  EXPECT_EQ(x->right(), nullptr);
}

TEST(DeepCopy, CopiesTheSubtreeButNotTheSiblings) {
  NodePool pool;
  ZEL* c = pool.node(3);
  c->addAttr(NAME_A, "c");
  // The tree is 1(2(3 6) 4), and its right sibling 5(7) is what separates the two kinds of copy:
  // deepCopy leaves it out, deepCopyBushy takes it along.
  ZEL* a = pool.node(1, {pool.node(2, {c, pool.node(6)}), pool.node(4)});
  a->setRight(pool.node(5, {pool.node(7)}));
  a->addAttr(VALUE_A, "a");
  std::set<PCCTS_AST*> originals;
  collect(a, originals);

  PCCTS_AST* deep = a->deepCopy();
  pool.adopt(deep);
  EXPECT_EQ(outline(deep), "1(2(3 6) 4)");
  PCCTS_AST* sibling = a->right();
  // The sibling is unlinked for a moment so that the expected shape ends at this subtree, and
  // linked again before the bushy copy is made.
  a->setRight(nullptr);
  const std::string withoutSiblings = fullShape(a);
  a->setRight(sibling);
  EXPECT_EQ(fullShape(deep), withoutSiblings);
  EXPECT_EQ(deep->right(), nullptr);
  PCCTS_AST* bushy = a->deepCopyBushy();
  pool.adopt(bushy);
  EXPECT_EQ(outline(bushy), "1(2(3 6) 4) 5(7)");
  EXPECT_EQ(fullShape(bushy), fullShape(a));

  std::set<PCCTS_AST*> copies;
  collect(deep, copies);
  collect(bushy, copies);
  // The deep copy has the nodes 1, 2, 3, 6 and 4, and the bushy one adds 5 and 7. A node shared by
  // the two copies would appear once in the set and make the sum too small.
  EXPECT_EQ(copies.size(), 5u + 7u);
  for (PCCTS_AST* n : copies) EXPECT_EQ(originals.count(n), 0u);

  // Two steps down from the copied root is the copy of c. Its attribute is changed to show that
  // attributes are copied with the node and not shared with the original.
  static_cast<ZEL*>(deep->down()->down())->addAttr(NAME_A, "changed");
  EXPECT_STREQ(c->getAttr(NAME_A), "c");
}

TEST(SiblingIndex, PositionsAreOneBased) {
  NodePool pool;
  ZEL* a = leaves(pool, {1, 2, 3});
  struct Case {
    int i;
    PCCTS_AST* expected;
  };
  // Index 1 is the node asked, not its neighbour. With three siblings, 4 is just past the end and
  // 5 lies further out; both give null rather than a panic.
  const Case cases[] = {{1, a}, {2, a->right()}, {3, a->right()->right()}, {4, nullptr}, {5, nullptr}};
  for (const Case& c : cases) EXPECT_EQ(a->sibling_index(c.i), c.expected) << c.i;
  // Positions count from the node asked, not from the head of the list: index 2 from the second
  // node is the third.
  EXPECT_EQ(a->right()->sibling_index(1), a->right());
  EXPECT_EQ(a->right()->sibling_index(2), a->right()->right());
}

TEST(SiblingIndexDeathTest, NonPositiveIndexPanics) {
  NodePool pool;
  ZEL* a = leaves(pool, {1, 2});
  EXPECT_EXIT(a->sibling_index(0), ::testing::ExitedWithCode(1), "PCCTS_AST: sibling_index: i<=0");
  EXPECT_EXIT(a->sibling_index(-3), ::testing::ExitedWithCode(1), "PCCTS_AST: sibling_index: i<=0");
}

TEST(NSiblings, CountsFromThisNodeOn) {
  NodePool pool;
  // The two children must not be counted: the node has no right sibling, so the answer is 1.
  ZEL* single = pool.node(1, {pool.node(2), pool.node(3)});
  EXPECT_EQ(single->nsiblings(), 1);
  ZEL* a = leaves(pool, {1, 2, 3});
  EXPECT_EQ(a->nsiblings(), 3);
  EXPECT_EQ(a->right()->nsiblings(), 2);
}

TEST(CutBetween, UnlinksTheNodesStrictlyBetween) {
  NodePool pool;
  ZEL* a = leaves(pool, {1, 2, 3, 4, 5});
  PCCTS_AST* d = a->sibling_index(4);
  // The cut piece must end at 3, so its link to 4 is cleared, while 1 is linked straight to 4 and
  // keeps 5 behind it.
  PCCTS_AST* cut = PCCTS_AST::cut_between(a, d);
  EXPECT_EQ(outline(cut), "2 3");
  EXPECT_EQ(a->right(), d);
  EXPECT_EQ(outline(a), "1 4 5");
}

TEST(CutBetween, NothingToCut) {
  NodePool pool;
  ZEL* a = leaves(pool, {1, 2, 3});
  PCCTS_AST* b = a->right();
  PCCTS_AST* c = b->right();
  ZEL* stranger = pool.node(9);
  struct Case {
    PCCTS_AST* from;
    PCCTS_AST* to;
  };
  // In order: neighbours with nothing between, two pairs in which the end lies before the start,
  // an end that is not in the list, the same node twice, and a null on either side. A null end
  // does not mean the rest of the list.
  const Case cases[] = {{a, b}, {c, a}, {b, a}, {a, stranger}, {a, a}, {a, nullptr}, {nullptr, a}};
  for (const Case& k : cases) {
    EXPECT_EQ(PCCTS_AST::cut_between(k.from, k.to), nullptr);
    EXPECT_EQ(outline(a), "1 2 3");
  }
}

TEST(ListOperations, AppendTailBottomInsertAfterAddChild) {
  NodePool pool;
  ZEL* a = leaves(pool, {1, 2});
  ZEL* x = leaves(pool, {7, 8});
  // Both nodes of x come along, so the tail of a becomes the node 8, which is x's right sibling.
  a->append(x);
  EXPECT_EQ(outline(a), "1 2 7 8");
  EXPECT_EQ(a->tail(), x->right());
  EXPECT_EQ(x->right()->tail(), x->right());

  ZEL* p = leaves(pool, {1, 2});
  // The old right sibling, 2, moves behind the last inserted node, 6, and not behind the first, so
  // an inserted list stays whole.
  p->insert_after(leaves(pool, {5, 6}));
  EXPECT_EQ(outline(p), "1 5 6 2");
  p->insert_after(nullptr);
  EXPECT_EQ(outline(p), "1 5 6 2");

  ZEL* deepest = pool.node(3);
  ZEL* tree = pool.node(1, {pool.node(2, {deepest, pool.node(4)}), pool.node(5)});
  // bottom follows the first child at each level, here 1, 2, 3, and gives the node itself when it
  // has no child.
  EXPECT_EQ(tree->bottom(), deepest);
  EXPECT_EQ(deepest->bottom(), deepest);

  ZEL* parent = pool.node(6);
  parent->addChild(nullptr);
  EXPECT_EQ(parent->down(), nullptr);
  // A list becomes the children as a whole, and a later child goes behind those already there. The
  // null child before it changed nothing.
  parent->addChild(leaves(pool, {1, 2}));
  parent->addChild(pool.node(3));
  EXPECT_EQ(outline(parent), "6(1 2 3)");
}

TEST(Match, StructuralComparison) {
  NodePool pool;
  ZEL* t = pool.node(10, {pool.node(32), pool.node(34)});
  struct Case {
    ZEL* templ;
    int expected;
  };
  // Types are compared along both trees in step. A template with fewer or more siblings than the
  // tree still matches, as does one with children under a leaf of the tree; the reverse, a tree
  // node with children facing a template leaf, does not.
  const Case cases[] = {
      {pool.node(10, {pool.node(32), pool.node(34)}), 1},
      {pool.node(10, {pool.node(32), pool.node(36)}), 0},
      {pool.node(10), 0},  // the tree has children where the template has none
      {pool.node(18, {pool.node(32), pool.node(34)}), 0},
      {pool.node(10, {pool.node(32)}), 1},  // the walk ends when a list runs out
      {pool.node(10, {pool.node(32), pool.node(34), pool.node(36)}), 1},
      {pool.node(10, {pool.node(32, {pool.node(1)}), pool.node(34)}), 1},
      {nullptr, 0},
  };
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(t->match(cases[i].templ), cases[i].expected) << "case " << i;

  // The siblings of the starting nodes are compared too, so a differing second node, 36 against
  // 34, fails the match although the first pair agrees.
  ZEL* list = leaves(pool, {32, 34});
  EXPECT_EQ(list->match(leaves(pool, {32, 34})), 1);
  EXPECT_EQ(list->match(leaves(pool, {32, 36})), 0);
  EXPECT_EQ(list->match(pool.node(32)), 1);
}

TEST(MatchPartial, TemplateLeafMatchesAnySubtree) {
  NodePool pool;
  ZEL* t = pool.node(10, {pool.node(32), pool.node(18, {pool.node(36)})});
  // A null template fits whatever tree it meets, but a null tree does not fit a template that
  // still asks for a node.
  EXPECT_EQ(t->match_partial(t, nullptr), 1);
  EXPECT_EQ(t->match_partial(nullptr, t), 0);
  // Here a childless template node accepts the children below the tree's node, where match refuses
  // them.
  EXPECT_EQ(t->match_partial(t, pool.node(10)), 1);
  EXPECT_EQ(t->match_partial(t, pool.node(10, {pool.node(32), pool.node(18)})), 1);
  EXPECT_EQ(t->match_partial(t, pool.node(10, {pool.node(32), pool.node(19)})), 0);
  // Once the template gives 18 a child, that child is compared as well: 34 against the tree's 36.
  EXPECT_EQ(t->match_partial(t, pool.node(10, {pool.node(32), pool.node(18, {pool.node(34)})})), 0);
}

// STMTS( ASSGN(VAR, ADD(VAL, VAL)), ASSGN(VAR, VAL), IF(ASSGN(VAR, CONST)) )
struct Program {
  explicit Program(NodePool& pool) {
    val1 = pool.node(VAL_T);
    val2 = pool.node(VAL_T);
    val3 = pool.node(VAL_T);
    // The numbers follow pre-order: val1 and val2 are in the first assignment, val3 in the second,
    // and the third assignment lies one level deeper under the IF_T node. The three differ in
    // their second child, ADD_T, VAL_T and CONST_T, which lets a template pick one.
    first = pool.node(ASSGN_T, {pool.node(VAR_T), pool.node(ADD_T, {val1, val2})});
    second = pool.node(ASSGN_T, {pool.node(VAR_T), val3});
    third = pool.node(ASSGN_T, {pool.node(VAR_T), pool.node(CONST_T)});
    root = pool.node(STMTS_T, {first, second, pool.node(IF_T, {third})});
  }
  ZEL *root, *first, *second, *third, *val1, *val2, *val3;
};

std::vector<PCCTS_AST*> findAll(PCCTS_AST* root, PCCTS_AST* templ) {
  std::vector<PCCTS_AST*> found;
  // A cursor equal to the node asked begins a search; after that each call continues from where
  // the last one stopped.
  PCCTS_AST* cursor = root;
  while (PCCTS_AST* n = root->ast_find_all(templ, &cursor)) found.push_back(n);
  // A finished search leaves its cursor null, and a further call with that cursor finds nothing
  // instead of beginning again.
  EXPECT_EQ(cursor, nullptr);
  EXPECT_EQ(root->ast_find_all(templ, &cursor), nullptr);
  return found;
}

TEST(AstFindAll, VisitsMatchesInPreOrder) {
  NodePool pool;
  Program p(pool);
  using Found = std::vector<PCCTS_AST*>;
  EXPECT_EQ(findAll(p.root, pool.node(VAL_T)), (Found{p.val1, p.val2, p.val3}));
  EXPECT_EQ(findAll(p.root, pool.node(ASSGN_T)), (Found{p.first, p.second, p.third}));
  // The template names only the first child, and the second child of each assignment does not
  // stand in the way of a match.
  EXPECT_EQ(findAll(p.root, pool.node(ASSGN_T, {pool.node(VAR_T)})),
            (Found{p.first, p.second, p.third}));
  EXPECT_EQ(findAll(p.root, pool.node(ASSGN_T, {pool.node(VAR_T), pool.node(VAL_T)})),
            (Found{p.second}));
  // The root is itself a candidate, not just the nodes below it.
  EXPECT_EQ(findAll(p.root, pool.node(STMTS_T)), (Found{p.root}));
  EXPECT_EQ(findAll(p.root, pool.node(LOC_T)), Found{});
}

TEST(AstFindAll, RestartsWhenTheCursorHoldsTheNodeAgain) {
  NodePool pool;
  Program p(pool);
  ZEL* templ = pool.node(VAL_T);
  PCCTS_AST* cursor = p.root;
  EXPECT_EQ(p.root->ast_find_all(templ, &cursor), p.val1);
  cursor = p.root;  // a new search: the pending siblings of the old one are gone
  EXPECT_EQ(findAll(p.root, templ), (std::vector<PCCTS_AST*>{p.val1, p.val2, p.val3}));
  // A null cursor means a search that is over, so nothing is found although the tree holds
  // matches.
  PCCTS_AST* none = nullptr;
  EXPECT_EQ(p.root->ast_find_all(templ, &none), nullptr);
}

// Searches side by side: each on a stack of its own, or on its thread's.
TEST(AstFindAll, SearchesSideBySideKeepTheirOwnPendingSiblings) {
  NodePool pool;
  Program p(pool);
  ZEL* vals = pool.node(VAL_T);
  ZEL* assignments = pool.node(ASSGN_T);
  // A search is its cursor together with its stack of pending siblings, so two that take turns
  // need a pair each. With one stack between them, each would take up siblings the other had put
  // aside.
  AstFindStack one, other;
  PCCTS_AST* cursorOne = p.root;
  PCCTS_AST* cursorOther = p.root;
  using Found = std::vector<PCCTS_AST*>;
  Found foundOne, foundOther;
  for (;;) {
    PCCTS_AST* a = p.root->ast_find_all_on(vals, &cursorOne, one);
    PCCTS_AST* b = p.root->ast_find_all_on(assignments, &cursorOther, other);
    if (a) foundOne.push_back(a);
    if (b) foundOther.push_back(b);
    // Both searches have three matches, so the fourth round brings two nulls and ends the loop.
    if (!a && !b) break;
  }
  EXPECT_EQ(foundOne, (Found{p.val1, p.val2, p.val3}));
  EXPECT_EQ(foundOther, (Found{p.first, p.second, p.third}));

  // A whole search on another thread leaves this thread's one as it was.
  PCCTS_AST* cursor = p.root;
  EXPECT_EQ(p.root->ast_find_all(vals, &cursor), p.val1);
  Found onTheOtherThread;
  // The join comes first, so the found nodes are read only after the other thread has finished
  // writing them. That search also runs to its end, so pending siblings shared between threads
  // would be used up by it.
  std::thread([&] { onTheOtherThread = findAll(p.root, assignments); }).join();
  EXPECT_EQ(onTheOtherThread, (Found{p.first, p.second, p.third}));
  EXPECT_EQ(p.root->ast_find_all(vals, &cursor), p.val2);
  EXPECT_EQ(p.root->ast_find_all(vals, &cursor), p.val3);
  EXPECT_EQ(p.root->ast_find_all(vals, &cursor), nullptr);
}

// A chain `depth` levels deep in which every level has a child and a right
// sibling, so a search keeps one pending sibling per level.
ZEL* deepChain(NodePool& pool, int depth) {
  ZEL* top = nullptr;
  ZEL* level = nullptr;
  for (int i = 0; i < depth; ++i) {
    ZEL* n = pool.node(BLOCK_T);
    n->setRight(pool.node(VAL_T));
    if (level)
      level->setDown(n);
    else
      top = n;
    level = n;
  }
  // The last level gets a child as well, so a chain of n levels holds n + 1 nodes of VAL_T. The
  // depth must be at least 1, since level is still null otherwise.
  level->setDown(pool.node(VAL_T));
  return pool.node(STMTS_T, {top});
}

TEST(AstFindAll, ManyPendingSiblings) {
  NodePool pool;
  ZEL* root = deepChain(pool, 300);
  // One VAL_T beside each of the 300 levels and one at the bottom make 301.
  EXPECT_EQ(findAll(root, pool.node(VAL_T)).size(), 301u);
}

TEST(AstFindAllDeathTest, StackOverflowPanics) {
  NodePool pool;
  ZEL* root = deepChain(pool, 450);
  // The type sought is not in the tree, so no match interrupts the descent. The depths 300 and 450
  // lie on either side of the number of pending siblings a search can keep.
  EXPECT_EXIT(findAll(root, pool.node(LOC_T)), ::testing::ExitedWithCode(1),
              "PCCTS_AST: stack overflow");
}

// A node that reports its type to lisp and counts live instances.
class Probe : public ZEL {
 public:
  static int alive;
  explicit Probe(int type) : ZEL(type) { ++alive; }
  // tfree works through base class pointers, so the count drops only if the virtual destructor is
  // reached for each node.
  ~Probe() override { --alive; }
  void lisp_action(FILE* f) override { std::fprintf(f, " %d", type()); }
};
int Probe::alive = 0;

TEST(Lisp, BracketsNodesWithChildren) {
  Probe c(3), b(2), d(4), a(1), e(5);
  b.setDown(&c);
  b.setRight(&d);
  a.setDown(&b);
  a.setRight(&e);
  FILE* f = std::tmpfile();
  ASSERT_NE(f, nullptr);
  a.lisp(f);
  // A stream opened for update needs a repositioning between writing and reading; this one also
  // goes back to the start of the text.
  std::rewind(f);
  char buf[100] = {};
  size_t n = std::fread(buf, 1, sizeof buf - 1, f);
  std::fclose(f);
  // A node with children is put in parentheses together with them; a leaf adds just its own text.
  // The sibling e follows after the closing parenthesis of a.
  EXPECT_EQ(std::string(buf, n), " ( 1 ( 2 3 ) 4 ) 5");
}

TEST(Tfree, FreesSubtreeAndRightSiblings) {
  // The counter is static and shared by the tests that make probes, so it is set before the first
  // node here.
  Probe::alive = 0;
  Probe* a = new Probe(1);
  Probe* b = new Probe(2);
  Probe* c = new Probe(3);
  Probe* d = new Probe(4);
  Probe* e = new Probe(5);
  a->addLastChild(b);
  b->addLastChild(c);
  a->addLastChild(d);
  a->setRight(e);
  // It keeps the count from merely falling to zero: six are alive before the call, five of them
  // reachable from a through child and sibling links, and this one has to remain.
  Probe outside(6);  // not reachable from a
  EXPECT_EQ(Probe::alive, 6);
  a->tfree();
  EXPECT_EQ(Probe::alive, 1);
}

TEST(PcctsAstDefaults, InterfaceWithoutAType) {
  // Only the functions a node must supply are overridden, so the calls below reach the base class:
  // setType has no effect, type stays 0, and shallowCopy yields no node.
  struct Bare : PCCTS_AST {
    int isA() const override { return 0; }
    PCCTS_AST* right() override { return nullptr; }
    PCCTS_AST* down() override { return nullptr; }
    void setRight(PCCTS_AST*) override {}
    void setDown(PCCTS_AST*) override {}
  } bare;
  bare.setType(10);
  EXPECT_EQ(bare.type(), 0);
  EXPECT_EQ(bare.shallowCopy(), nullptr);
}

}  // namespace
