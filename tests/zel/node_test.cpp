// The ZEL node: attributes, flags, copies, child operations, classification.
#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include <zel/tree/node.h>
#include "tree_helpers.h"

namespace {

using Attrs = std::vector<std::pair<std::string, std::string>>;

// isA() and type() answer different questions: 104 is the code of the node's class, while type()
// returns the code given to the constructor. Nodes of different types share the first.
TEST(ZELNode, NewNodeIsBare) {
  int hookTarget = 0;
  ZEL n(VAR_T, &hookTarget);
  EXPECT_EQ(n.isA(), 104);
  EXPECT_EQ(n.type(), VAR_T);
  EXPECT_EQ(n.down(), nullptr);
  EXPECT_EQ(n.right(), nullptr);
  EXPECT_EQ(n.getHook(), &hookTarget);
  EXPECT_EQ(n.getAttr(NAME_A), nullptr);
  // No attribute list exists until an attribute is added, and then the iterator is null rather
  // than empty, so callers must check it before use.
  EXPECT_EQ(n.initAttrIterator(), nullptr);
  EXPECT_EQ(n.isAttr(NAME_A), 0);
  for (int i = 0; i < 32; ++i) EXPECT_EQ(n.getFlag(i), 0) << i;
  EXPECT_EQ(ZEL().getHook(), nullptr);
}

// addAttr takes away the record of a name already present and puts the new one last, so the order
// shows when each name was last set, not first. X, Y, X leaves Y then X.
TEST(ZELNode, ResettingAnAttributeMovesItToTheEnd) {
  ZEL n(VAR_T);
  n.addAttr("X", 3);
  n.addAttr("Y", "a");
  n.addAttr("X", 4);
  EXPECT_EQ(attrsOf(&n), (Attrs{{"Y", "a"}, {"X", "4"}}));
  int x = 0;
  EXPECT_EQ(n.getAttr("X", &x), 1);
  EXPECT_EQ(x, 4);
  n.addAttr("Y", "a");  // the same value still moves it
  EXPECT_EQ(attrsOf(&n), (Attrs{{"X", "4"}, {"Y", "a"}}));
}

// Each value is turned into text when it is added. A double takes exponent form with 15 decimals,
// so 0.5 becomes 5.000000000000000e-01; text is kept byte for byte, newline included.
TEST(ZELNode, ValuesAreStoredAsText) {
  ZEL n(CONST_T);
  n.addAttr("d", 0.5);
  n.addAttr("i", -7);
  n.addAttr("null", static_cast<const char*>(nullptr));
  n.addAttr("empty", "");
  n.addAttr("text", "a b\nc");
  EXPECT_EQ(attrsOf(&n), (Attrs{{"d", "5.000000000000000e-01"},
                                {"i", "-7"},
                                {"null", ""},
                                {"empty", ""},
                                {"text", "a b\nc"}}));
  // A null value is stored as empty text, so the attribute is present. Only an absent name makes
  // getAttr return null.
  ASSERT_NE(n.getAttr("null"), nullptr);
  EXPECT_STREQ(n.getAttr("null"), "");
  EXPECT_EQ(n.getAttr("NULL"), nullptr);  // names are case-sensitive
}

// Conversion happens on reading and uses the leading number only: "1.5e3" is 1 as an int, which
// stops at the point, and 1500 as a double. The return value of 1 means the attribute exists, not
// that its text is a number: "abc" also returns 1 and reads as 0.
TEST(ZELNode, ReadingValuesAsNumbers) {
  struct Case {
    const char* text;
    int asInt;
    double asDouble;
  };
  const Case cases[] = {{"abc", 0, 0.0}, {"12abc", 12, 12.0}, {"1.5e3", 1, 1500.0}, {"-4", -4, -4.0}};
  for (const Case& c : cases) {
    ZEL n(CONST_T);
    n.addAttr(VALUE_A, c.text);
    int i = 99;
    double d = 99.0;
    const char* t = nullptr;
    EXPECT_EQ(n.getAttr(VALUE_A, &i), 1);
    EXPECT_EQ(n.getAttr(VALUE_A, &d), 1);
    EXPECT_EQ(n.getAttr(VALUE_A, &t), 1);
    EXPECT_EQ(i, c.asInt) << c.text;
    EXPECT_DOUBLE_EQ(d, c.asDouble) << c.text;
    EXPECT_STREQ(t, c.text);
    // This compares addresses, not text: both forms of getAttr hand out the same pointer to the
    // stored value.
    EXPECT_EQ(t, n.getAttr(VALUE_A));
  }
}

// Absence has two forms, no list at all and a list without the name. Both return 0 and leave the
// output untouched, so a caller can set a default beforehand.
TEST(ZELNode, ReadingAnAbsentAttributeLeavesTheOutputAlone) {
  ZEL bare(VAR_T), other(VAR_T);
  other.addAttr("present", 1);
  for (ZEL* n : {&bare, &other}) {
    int i = 99;
    double d = 9.5;
    const char* marker = "untouched";
    const char* t = marker;
    EXPECT_EQ(n->getAttr("absent", &i), 0);
    EXPECT_EQ(n->getAttr("absent", &d), 0);
    EXPECT_EQ(n->getAttr("absent", &t), 0);
    EXPECT_EQ(i, 99);
    EXPECT_EQ(d, 9.5);
    EXPECT_EQ(t, marker);
  }
}

// The argument points into the very record that is being replaced. Since "other" follows it, the
// record has to move to the end, and its text must survive until the new record has been made.
TEST(ZELNode, ResettingFromItsOwnText) {
  ZEL n(VAR_T);
  n.addAttr(NAME_A, "a fairly long name");
  n.addAttr("other", 1);
  n.addAttr(NAME_A, n.getAttr(NAME_A));
  EXPECT_EQ(attrsOf(&n), (Attrs{{"other", "1"}, {NAME_A, "a fairly long name"}}));
}

// The last record is reset in place; the text given may lie in its own
// value, and a longer one than the old still fits.
TEST(ZELNode, ResettingTheLastAttribute) {
  struct Case {
    const char* start;
    int offset;  // into the current value, or -1 for the text below
    const char* text;
    const char* expected;
  };
  // With offset 2 the new text starts inside the old value, so "cdef" is written over "abcdef"
  // while source and target overlap. The third case needs more room than "ab" took up.
  const Case cases[] = {
      {"abcdef", 0, nullptr, "abcdef"},
      {"abcdef", 2, nullptr, "cdef"},
      {"ab", -1, "a much longer value than before", "a much longer value than before"},
      {"abc", -1, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    ZEL n(VAR_T);
    n.addAttr("other", 1);
    n.addAttr(NAME_A, c.start);
    // Adding "other" first keeps NAME_A the last record, which is the condition for the reset in
    // place.
    n.addAttr(NAME_A, c.offset >= 0 ? n.getAttr(NAME_A) + c.offset : c.text);
    EXPECT_EQ(attrsOf(&n), (Attrs{{"other", "1"}, {NAME_A, c.expected}}));
  }
}

// Two records of one name (as a file may give them): resetting takes the
// first away and puts the new one last.
TEST(ZELNode, ResettingADoubledName) {
  ZEL n(VAR_T);
  n.addAttr("X", "1");
  n.addAttr("Y", "2");
  ZELString* second = new Attr("X", "3");
  // addAttr would replace the first X, so the second record goes straight into the list. The cast
  // is needed because attrs() gives only const access.
  const_cast<AttrSystem*>(n.attrs())->add(second);
  // Only the first match is removed: X=1 goes, X=3 stays, and X=4 is appended.
  n.addAttr("X", "4");
  EXPECT_EQ(attrsOf(&n), (Attrs{{"Y", "2"}, {"X", "3"}, {"X", "4"}}));
}

// After shareAttrs both nodes point to one list and the receiver's earlier attributes are gone.
// The first change through one node must give it a list of its own, or "more" would show up in
// source as well.
TEST(ZELNode, SharingAnotherNodesAttributes) {
  ZEL source(VAR_T);
  source.addAttr(NAME_A, "adj");
  ZEL n(DERIV_T);
  n.addAttr("old", "1");
  n.shareAttrs(source);
  EXPECT_EQ(n.attrs(), source.attrs());
  n.addAttr("more", "2");
  EXPECT_EQ(attrsOf(&source), (Attrs{{NAME_A, "adj"}}));
  EXPECT_EQ(attrsOf(&n), (Attrs{{NAME_A, "adj"}, {"more", "2"}}));
  ZEL bare(VAR_T);
  // Sharing from a node without a list leaves the receiver without one too, not with an empty
  // list.
  n.shareAttrs(bare);
  EXPECT_EQ(n.attrs(), nullptr);
}

// appendAttr creates a missing attribute without a separator, and otherwise joins old text,
// separator and new text. The result is set anew, so VARS_A moves behind "later". A separator of
// '\0' means none: "x,y" and "z" give "x,yz".
TEST(ZELNode, AppendAttr) {
  ZEL n(LOC_T);
  n.appendAttr(VARS_A, "x", ',');
  EXPECT_STREQ(n.getAttr(VARS_A), "x");
  n.addAttr("later", 1);
  n.appendAttr(VARS_A, "y", ',');
  EXPECT_EQ(attrsOf(&n), (Attrs{{"later", "1"}, {VARS_A, "x,y"}}));
  n.appendAttr(VARS_A, "z", '\0');
  EXPECT_STREQ(n.getAttr(VARS_A), "x,yz");

  ZEL m(LOC_T);
  m.addAttr("a", "a");
  m.appendAttr("a", "b", '\0');
  EXPECT_STREQ(m.getAttr("a"), "ab");
}

TEST(ZELNode, RemovingAttributes) {
  ZEL n(VAR_T);
  n.removeAttr("none");  // no list yet
  n.removeAllAttrs();
  EXPECT_EQ(n.initAttrIterator(), nullptr);
  n.addAttr("a", 1);
  n.addAttr("b", 2);
  n.addAttr("c", 3);
  n.removeAttr("b");
  // Removing a name that is no longer there does nothing.
  n.removeAttr("b");
  EXPECT_EQ(attrsOf(&n), (Attrs{{"a", "1"}, {"c", "3"}}));
  EXPECT_EQ(n.isAttr("a"), 1);
  EXPECT_EQ(n.isAttr("b"), 0);
  n.removeAllAttrs();
  std::unique_ptr<ContainerIterator> it(n.initAttrIterator());
  ASSERT_NE(it, nullptr);  // the emptied list stays
  // The iterator converts to 0 when no records are left, which for an emptied list is at once.
  EXPECT_EQ(static_cast<int>(*it), 0);
  EXPECT_EQ(n.getAttr("a"), nullptr);
}

TEST(ZELNode, AttrIteratorDeliversRecordsInOrder) {
  ZEL n(VAR_T);
  n.addAttr(NAME_A, "y");
  n.addAttr(VALUE_A, 1);
  // The caller owns the iterator and must delete it.
  std::unique_ptr<ContainerIterator> it(n.initAttrIterator());
  ASSERT_NE(it, nullptr);
  // Postfix ++ returns the current record and then steps on, so two steps use up this list.
  Attr* first = static_cast<Attr*>((*it)++);
  Attr* second = static_cast<Attr*>((*it)++);
  EXPECT_EQ(first->isA(), 101);
  EXPECT_STREQ(first->name(), "NAME_A");
  EXPECT_STREQ(second->name(), "VALUE_A");
  EXPECT_STREQ(second->val().text(), "1");
  EXPECT_EQ(static_cast<int>(*it), 0);
  EXPECT_EQ(n.attrs()->isA(), 102);
}

// Each constant's text equals its identifier, so code that spells the name as a literal reaches
// the same attribute.
TEST(ZELNode, AttributeNameConstantsAreTheirOwnNames) {
  const std::pair<const char*, const char*> names[] = {
      {NAME_A, "NAME_A"},   {VALUE_A, "VALUE_A"},
      {CONST_A, "CONST_A"}, {ICONST_A, "ICONST_A"},
      {VARS_A, "VARS_A"},   {TYPE_A, "TYPE_A"},
      {ARITY_A, "ARITY_A"}, {NO_SIDE_EFFECT_A, "NO_SIDE_EFFECT_A"},
      {LINK_A, "LINK_A"},   {REFERENCE_A, "REFERENCE_A"},
      {A_VALUE, "A_VALUE"}, {A_ACTIVE, "A_ACTIVE"},
      {A_GRAD, "A_GRAD"},   {A_HESS, "A_HESS"},
      {A_TAYLOR, "A_TAYLOR"},
  };
  for (const auto& [constant, text] : names) EXPECT_STREQ(constant, text);
}

// getFlag returns the masked bit, not 0 or 1: flag 1 reads as 2 and flag 4 as 16. Numbers wrap at
// 32, so 33 and 65 both mean flag 1, and 36 means flag 4.
TEST(ZELNode, FlagsUseTheBitModulo32) {
  ZEL n(VAR_T);
  n.setFlag(33);
  EXPECT_EQ(n.getFlag(1), 2);
  EXPECT_EQ(n.getFlag(33), 2);
  EXPECT_EQ(n.getFlag(0), 0);
  n.setFlag(4);
  EXPECT_EQ(n.getFlag(36), 16);
  n.clearFlag(65);
  EXPECT_EQ(n.getFlag(1), 0);
  EXPECT_EQ(n.getFlag(4), 16);
  n.setFlag(31);
  // Bit 31 may read as a negative number in a signed int, so only nonzero is required.
  EXPECT_NE(n.getFlag(31), 0);
  EXPECT_NE(n.getFlag(63), 0);
  n.clearAllFlags();
  for (int i = 0; i < 32; ++i) EXPECT_EQ(n.getFlag(i), 0) << i;
}

// shallowCopy takes type, hook, flags and attributes but no links. copy takes the links too, as
// the same pointers: children and siblings are not duplicated, so both nodes lead to one subtree.
TEST(ZELNode, ShallowCopyAndCopy) {
  NodePool pool;
  ZEL* child = pool.node(VAL_T);
  ZEL* src = pool.node(ASSGN_T, {child});
  ZEL* sibling = pool.node(IF_T);
  src->setRight(sibling);
  int hook = 0;
  src->setHook(&hook);
  src->setFlag(3);
  src->addAttr("a", "1");
  src->addAttr("b", "2");

  std::unique_ptr<ZEL> shallow(static_cast<ZEL*>(src->shallowCopy()));
  EXPECT_EQ(shallow->type(), ASSGN_T);
  EXPECT_EQ(shallow->down(), nullptr);
  EXPECT_EQ(shallow->right(), nullptr);
  EXPECT_EQ(shallow->getHook(), &hook);
  EXPECT_EQ(shallow->getFlag(3), 8);
  EXPECT_EQ(attrsOf(shallow.get()), attrsOf(src));
  // Changes to the copy's attributes must not reach the source.
  shallow->addAttr("a", "changed");
  shallow->removeAttr("b");
  EXPECT_EQ(attrsOf(src), (Attrs{{"a", "1"}, {"b", "2"}}));

  std::unique_ptr<ZEL> full(static_cast<ZEL*>(src->copy()));
  EXPECT_EQ(full->down(), child);
  EXPECT_EQ(full->right(), sibling);
  EXPECT_EQ(full->getHook(), &hook);
  EXPECT_EQ(full->getFlag(3), 8);
  // Unlike shareAttrs, copy gives the new node a separate list from the start.
  EXPECT_NE(full->attrs(), src->attrs());
  full->addAttr("c", "3");
  EXPECT_FALSE(src->isAttr("c"));

  ZEL bare(VAR_T);
  std::unique_ptr<ZEL> bareCopy(static_cast<ZEL*>(bare.copy()));
  EXPECT_EQ(bareCopy->attrs(), nullptr);
}

TEST(ZELNode, InsertFirstChild) {
  NodePool pool;
  ZEL* parent = pool.node(BLOCK_T);
  ZEL* a = pool.node(1);
  parent->insertFirstChild(a);
  EXPECT_EQ(outline(parent), "6(1)");

  ZEL* b = pool.node(2);
  ZEL* bSibling = pool.node(3);
  b->setRight(bSibling);
  // The old first child is linked after the last sibling of the inserted chain: 2 leads to 3, and
  // 3 now leads to 1.
  parent->insertFirstChild(b);  // b brings its sibling along, ahead of a
  EXPECT_EQ(outline(parent), "6(2 3 1)");
  parent->insertFirstChild(nullptr);
  EXPECT_EQ(outline(parent), "6(2 3 1)");
}

TEST(ZELNode, AddLastChildAndDetachChild) {
  NodePool pool;
  ZEL* a = pool.node(1);
  ZEL* b = pool.node(2);
  ZEL* c = pool.node(3);
  ZEL* parent = pool.node(BLOCK_T);
  parent->addLastChild(a);
  parent->addLastChild(b);
  parent->addLastChild(c);
  parent->addLastChild(nullptr);
  EXPECT_EQ(outline(parent), "6(1 2 3)");

  parent->detachChild(b);
  EXPECT_EQ(outline(parent), "6(1 3)");
  // Detaching clears the sibling link, so the node can be added elsewhere without dragging its
  // former neighbours along. The later addLastChild(a) relies on this.
  EXPECT_EQ(b->right(), nullptr);
  parent->detachChild(a);
  EXPECT_EQ(outline(parent), "6(3)");
  EXPECT_EQ(a->right(), nullptr);
  parent->detachChild(c);
  EXPECT_EQ(parent->down(), nullptr);
  // A null child is ignored, even by a parent that has no children.
  parent->detachChild(nullptr);

  ZEL* d = pool.node(4);
  ZEL* e = pool.node(5);
  d->setRight(e);
  parent->addLastChild(a);
  parent->addLastChild(d);  // d's sibling comes along
  EXPECT_EQ(outline(parent), "6(1 4 5)");
}

TEST(ZELNodeDeathTest, DetachingANodeThatIsNoChild) {
  NodePool pool;
  ZEL* stranger = pool.node(2);
  ZEL* parent = pool.node(BLOCK_T, {pool.node(1)});
  // Detaching a node that is not among the children ends the process. The check runs in a child
  // process, whose error output must match the pattern.
  EXPECT_DEATH(parent->detachChild(stranger), "p.*zel/sorcerer");
}

// Both answers depend on the type code alone, as these nodes have no children or attributes.
// isConstNode says nothing about a constant value: calls, names and comparisons give 1 as well.
// ASSGN_T and VAL_T belong to neither group.
TEST(ZELNode, Classification) {
  struct Case {
    int type;
    int arith;
    int constant;
  };
  const Case cases[] = {
      {ADD_T, 1, 0},   {SUB_T, 1, 0},   {MUL_T, 1, 0},    {DIV_T, 1, 0},  {MOD_T, 1, 0},
      {22, 1, 0},      {MINUS_T, 1, 0}, {ASSGN_T, 0, 0},  {VAL_T, 0, 0},  {NOT_T, 0, 1},
      {CONST_T, 0, 1}, {LOC_T, 0, 1},   {CALL_T, 0, 1},   {NAME_T, 0, 1}, {0, 0, 1},
      {LT_T, 0, 1},    {58, 0, 1},      {INTRINSIC_T, 0, 1},
  };
  for (const Case& c : cases) {
    ZEL n(c.type);
    EXPECT_EQ(n.isArithOp(), c.arith) << c.type;
    EXPECT_EQ(n.isConstNode(), c.constant) << c.type;
  }
}

// The type decides which children count. ASSGN_T uses its first and second child. INTRINSIC_T uses
// its second child as lhs and the first entry of its third child, the list, as rhs. IF_T has
// neither, so callers must expect null.
TEST(ZELNode, LhsAndRhs) {
  NodePool pool;
  ZEL* target = pool.node(VAR_T);
  ZEL* value = pool.node(ADD_T);
  ZEL* assign = pool.node(ASSGN_T, {target, value});
  EXPECT_EQ(assign->lhs(), target);
  EXPECT_EQ(assign->rhs(), value);

  ZEL* name = pool.node(NAME_T);
  ZEL* result = pool.node(VAR_T);
  ZEL* arg = pool.node(VAL_T);
  ZEL* args = pool.node(LIST_T, {arg, pool.node(VAL_T)});
  ZEL* intrinsic = pool.node(INTRINSIC_T, {name, result, args});
  EXPECT_EQ(intrinsic->lhs(), result);
  EXPECT_EQ(intrinsic->rhs(), arg);

  ZEL* branch = pool.node(IF_T, {pool.node(1), pool.node(2), pool.node(3)});
  EXPECT_EQ(branch->lhs(), nullptr);
  EXPECT_EQ(branch->rhs(), nullptr);
}

TEST(ZELNode, ReplaceTreeTakesThePlaceAndContentsOfTheOther) {
  NodePool pool;
  ZEL* before = pool.node(1);
  ZEL* old = pool.node(2, {pool.node(20)});
  ZEL* after = pool.node(3);
  ZEL* parent = pool.node(BLOCK_T, {before, old, after});

  // The replacement shares its attribute list with `old` afterwards, and
  // `old` frees it; so the replacement is never destroyed itself.
  alignas(ZEL) unsigned char storage[sizeof(ZEL)];
  int hook = 0;
  ZEL* other = new (storage) ZEL(7, &hook);
  ZEL* otherChild = pool.node(70);
  ZEL* otherSibling = pool.node(8);
  other->addLastChild(otherChild);
  other->setRight(otherSibling);
  other->setFlag(5);
  other->addAttr(NAME_A, "new");

  // The contents are copied into old, whose address stays the same, so the link from before
  // remains valid. The siblings of other come along, and the former right neighbour of old is hung
  // behind the last of them: 7, 8, then 3. The old child 20 drops out of the tree.
  old->replaceTree(other);
  EXPECT_EQ(outline(parent), "6(1 7(70) 8 3)");
  EXPECT_EQ(old->type(), 7);
  EXPECT_EQ(old->down(), otherChild);
  EXPECT_EQ(old->right(), otherSibling);
  // The call therefore also changes a node of the other tree, the last one in its sibling chain.
  EXPECT_EQ(otherSibling->right(), after);
  EXPECT_EQ(old->getHook(), &hook);
  EXPECT_EQ(old->getFlag(5), 32);
  EXPECT_EQ(old->attrs(), other->attrs());
  EXPECT_STREQ(old->getAttr(NAME_A), "new");
  EXPECT_EQ(other->type(), 7);  // left in place
}

// Hash and equality look only at the type code: a has a name and b has none, yet they are
// equivalent.
TEST(ZELNode, IdentityByTypeCode) {
  ZEL a(VAR_T), b(VAR_T), c(CONST_T);
  a.addAttr(NAME_A, "x");
  EXPECT_EQ(a.hashValue(), VAR_T);
  EXPECT_EQ(a.isEquiv(&b), 1);
  EXPECT_EQ(a.isEquiv(&c), 0);

  ZELList list(1);  // keeps the stack nodes alive
  list.add(&c);
  list.add(&a);
  ZEL key(VAR_T);
  // Any key of the right type will do; find returns the stored node, not the key.
  EXPECT_EQ(list.find(&key, 0), &a);
}

// panic does not return: it prints the message behind a fixed prefix and exits with status 1, here
// in a child process so that the test run goes on.
TEST(ZELNodeDeathTest, PanicExitsWithStatus1) {
  ZEL n(VAR_T);
  EXPECT_EXIT(n.panic("something broke"), ::testing::ExitedWithCode(1),
              "PCCTS_AST: something broke");
}

}  // namespace
