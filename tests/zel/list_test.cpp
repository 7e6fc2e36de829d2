// ZELList, Element and ZELListIterator.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <zel/object/attributes.h>
#include <zel/object/list.h>

namespace {

// The texts of a list of strings, in order, joined by commas.
std::string texts(const ZELList& list) {
  std::string out;
  std::unique_ptr<ContainerIterator> it(list.initIterator());
  // The iterator itself is the loop condition. Its postfix ++ hands over the current object and
  // moves on in one step, so each pass may call it only once.
  while (*it) {
    // The comma depends on the text gathered so far, so a first object with an empty text would
    // leave no trace in the result.
    if (!out.empty()) out += ',';
    // The cast is unchecked, so the list may hold only ZELString objects or kinds built on it. For
    // a StringPair the text is its key, which gives "other,k,k" further down.
    out += static_cast<ZELString*>((*it)++)->text();
  }
  return out;
}

// Checks the list's invariants: count, head, tail and the last next link.
void expectConsistent(const ZELList& list) {
  int n = 0;
  Element* last = nullptr;
  // On an empty list the loop body never runs and last stays null, so the comparison below then
  // asks for a null tail as well.
  for (Element* e = list.head(); e; e = e->getNext()) last = e, ++n;
  EXPECT_EQ(list.count(), n);
  EXPECT_EQ(list.tail(), last);
  EXPECT_EQ(list.head() == nullptr, n == 0);
}

TEST(ZELList, EmptyListIterator) {
  // The argument 0 makes the list the owner of its objects, which is why the tests add plain new
  // objects and never delete them.
  ZELList list(0);
  EXPECT_EQ(list.isA(), 102);
  std::unique_ptr<ContainerIterator> it(list.initIterator());
  // The casts pick one of two conversions: int tells whether there is a current object, Object*
  // looks at it without moving.
  EXPECT_EQ(static_cast<int>(*it), 0);
  EXPECT_EQ(static_cast<Object*>(*it), nullptr);
  EXPECT_EQ((*it)++, nullptr);
  expectConsistent(list);
}

TEST(ZELList, IteratorDeliversInOrderAndPeekingDoesNotAdvance) {
  ZELList list(0);
  ZELString* a = new ZELString("a");
  ZELString* b = new ZELString("b");
  list.add(a);
  list.add(b);
  std::unique_ptr<ContainerIterator> it(list.initIterator());
  EXPECT_EQ(static_cast<Object*>(*it), a);
  EXPECT_EQ(static_cast<Object*>(*it), a);
  EXPECT_EQ((*it)++, a);
  EXPECT_EQ((*it)++, b);
  EXPECT_EQ(static_cast<int>(*it), 0);
  // Stepping past the end is allowed and gives null again, so a caller may use the null as its
  // stop sign.
  EXPECT_EQ((*it)++, nullptr);
}

TEST(ZELList, AddAndAddHead) {
  ZELList list(0);
  list.addHead(new ZELString("b"));  // on an empty list also the tail
  expectConsistent(list);
  EXPECT_EQ(list.head(), list.tail());
  list.add(new ZELString("c"));
  list.addHead(new ZELString("a"));
  EXPECT_EQ(texts(list), "a,b,c");
  expectConsistent(list);
}

TEST(ZELList, DetachingTheOnlyElementThenAddingAgain) {
  ZELList list(0);
  list.add(new ZELString("x"));
  ZELString key("x");
  // The 1 asks find to take the match out of the list. The object then belongs to the caller,
  // hence the unique_ptr.
  std::unique_ptr<Object> found(list.find(&key, 1));
  ASSERT_NE(found, nullptr);
  EXPECT_STREQ(static_cast<ZELString*>(found.get())->text(), "x");
  EXPECT_EQ(list.head(), nullptr);
  EXPECT_EQ(list.tail(), nullptr);
  EXPECT_EQ(list.count(), 0);
  // Adding links through the tail, so a tail still pointing at the removed element would lose "y"
  // here.
  list.add(new ZELString("y"));
  expectConsistent(list);
  EXPECT_EQ(texts(list), "y");
}

TEST(ZELList, DetachingFirstMiddleAndLast) {
  struct Case {
    const char* key;
    const char* left;
    const char* thenAdd;  // what the list holds after a further add of "z"
  };
  const Case cases[] = {
      {"a", "b,c", "b,c,z"},
      {"b", "a,c", "a,c,z"},
      {"c", "a,b", "a,b,z"},
      {"missing", "a,b,c", "a,b,c,z"},
  };
  // The three hits cover the places where different links change: the head for "a", only a
  // neighbour's next link for "b", the tail for "c".
  for (const Case& c : cases) {
    ZELList list(0);
    for (const char* t : {"a", "b", "c"}) list.add(new ZELString(t));
    ZELString key(c.key);
    // A key without a match gives null and must leave the list as it was.
    std::unique_ptr<Object> found(list.detach(&key));
    EXPECT_EQ(found != nullptr, std::string(c.key) != "missing") << c.key;
    EXPECT_EQ(texts(list), c.left) << c.key;
    expectConsistent(list);
    // The further add shows whether the tail is right. After "c" is detached it must have moved
    // back to "b", giving "a,b,z".
    list.add(new ZELString("z"));
    EXPECT_EQ(texts(list), c.thenAdd) << c.key;
    expectConsistent(list);
  }
}

TEST(ZELList, FindWithoutDetachReturnsTheFirstMatch) {
  ZELList list(0);
  StringPair* first = new StringPair("k", "1");
  list.add(new ZELString("other"));
  list.add(first);
  list.add(new StringPair("k", "2"));
  ZELString key("k");
  // With 0 the match stays in the list, which still owns it, so the returned pointer must not be
  // deleted.
  EXPECT_EQ(list.find(&key, 0), first);
  EXPECT_EQ(list.count(), 3);
  EXPECT_EQ(texts(list), "other,k,k");
}

TEST(ZELList, FindMatchesOnlyObjectsOfTheKeysClassCode) {
  ZELList list(0);
  StringPair* pair = new StringPair("NAME_A", "x");
  Attr* attr = new Attr("VALUE_A", "1");
  list.add(pair);
  list.add(attr);
  // The texts agree with those of the stored objects but the classes are crossed, so only the
  // class code can keep these keys from matching.
  Attr attrKeyForPair("NAME_A", nullptr);
  ZELString stringKeyForAttr("VALUE_A");
  EXPECT_EQ(list.find(&attrKeyForPair, 0), nullptr);
  // Asking for removal without a match removes nothing, as the count of 2 below confirms.
  EXPECT_EQ(list.find(&attrKeyForPair, 1), nullptr);
  EXPECT_EQ(list.find(&stringKeyForAttr, 0), nullptr);
  EXPECT_EQ(list.count(), 2);

  ZELString stringKey("NAME_A");
  Attr attrKey("VALUE_A", nullptr);
  // A plain ZELString key does find a StringPair, so the two count as the same class in a search.
  EXPECT_EQ(list.find(&stringKey, 0), pair);
  EXPECT_EQ(list.find(&attrKey, 0), attr);
}

TEST(ZELList, CopiesOwnTheirObjects) {
  ZELList source(0);
  for (const char* t : {"a", "b", "c"}) source.add(new ZELString(t));
  // The address is kept to show at the end that the source still holds the very same object, not
  // merely an equal one.
  Object* firstOfSource = source.head()->getData();

  std::unique_ptr<Object> copied(source.copy());
  ZELList* copy = static_cast<ZELList*>(copied.get());
  EXPECT_EQ(copy->isA(), 102);
  EXPECT_EQ(texts(*copy), "a,b,c");
  expectConsistent(*copy);
  EXPECT_NE(copy->head()->getData(), firstOfSource);
  copied.reset();  // destroys the copy's objects, not the source's
  // Had the copy shared its objects with the source, this would read strings that were just
  // destroyed.
  EXPECT_EQ(texts(source), "a,b,c");

  {
    ZELList constructed(source);
    expectConsistent(constructed);
    EXPECT_NE(constructed.tail()->getData(), source.tail()->getData());
    // The destructor then meets a list that is already empty, so flushing twice must do no harm.
    constructed.flush();
  }
  EXPECT_EQ(texts(source), "a,b,c");
  EXPECT_EQ(source.head()->getData(), firstOfSource);
}

TEST(ZELList, AppendAddsCopies) {
  ZELList a(0), b(0);
  a.add(new ZELString("a"));
  b.add(new ZELString("b1"));
  b.add(new ZELString("b2"));
  // Both lists own what they hold, so append has to duplicate. Shared objects would be destroyed
  // twice when a and b end.
  a.append(b);
  EXPECT_EQ(texts(a), "a,b1,b2");
  expectConsistent(a);
  EXPECT_NE(a.tail()->getData(), b.tail()->getData());
  EXPECT_EQ(texts(b), "b1,b2");
}

TEST(ZELList, DetachHeadAndFlush) {
  ZELList list(0);
  EXPECT_EQ(list.detachHead(), nullptr);
  list.add(new ZELString("a"));
  list.add(new ZELString("b"));
  std::unique_ptr<Object> head(list.detachHead());
  EXPECT_STREQ(static_cast<ZELString*>(head.get())->text(), "a");
  expectConsistent(list);
  // The detach runs before reset deletes the object held until now, so "a" is freed only after "b"
  // has left the list.
  head.reset(list.detachHead());
  EXPECT_EQ(list.tail(), nullptr);
  expectConsistent(list);

  list.add(new ZELString("c"));
  list.add(new ZELString("d"));
  list.flush();
  expectConsistent(list);
  EXPECT_EQ(list.count(), 0);
  // A flushed list must be as good as a new one. A stale head or tail would show up as a wrong
  // text here.
  list.add(new ZELString("e"));
  EXPECT_EQ(texts(list), "e");
}

TEST(ZELList, KeepObjectsFlagLeavesObjectsAlive) {
  // Declared outside the block so that it outlives the list, which with the flag 1 only borrows
  // it.
  auto kept = std::make_unique<ZELString>("kept");
  {
    ZELList list(1);
    list.add(kept.get());
    list.flush();
    expectConsistent(list);
    // Added again so that the destructor, and not only the explicit flush, meets an object it must
    // not delete.
    list.add(kept.get());
  }  // the destructor flushes too
  EXPECT_STREQ(kept->text(), "kept");
}

TEST(Element, CopyDuplicatesDataAndKeepsNext) {
  // This element is on the stack and linked from both e and the copy, so destroying an element
  // must not delete the one its next link names.
  Element next(new ZELString("n"));
  Element e(new ZELString("d"));
  e.setNext(&next);
  Element copy(e);
  EXPECT_EQ(copy.getNext(), &next);
  EXPECT_NE(copy.getData(), e.getData());
  EXPECT_STREQ(static_cast<ZELString*>(copy.getData())->text(), "d");
  copy.setData(new ZELString("replaced"));
  EXPECT_STREQ(static_cast<ZELString*>(copy.getData())->text(), "replaced");
  EXPECT_STREQ(static_cast<ZELString*>(e.getData())->text(), "d");
}

TEST(ContainerDeathTest, OperationsWithoutMeaningAreInternalFailures) {
  ZELList list(0);
  // The call goes through the base class to reach its default operation. The pattern expects a 0
  // and, later, the path zel/contain in the dying process's error output.
  const Container& asContainer = list;
  EXPECT_DEATH(asContainer.isEquiv(&list), "0.*zel/contain");
  ContainerIterator base;
  EXPECT_DEATH(static_cast<int>(base), "0.*zel/contain");
  EXPECT_DEATH(base++, "0.*zel/contain");
}

}  // namespace
