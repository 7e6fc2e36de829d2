// ZELString, StringPair, StringNum and catStrings.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <zel/object/object.h>

namespace {

// Compares addresses, not characters: an empty text in an array of its own would fail here even
// though it reads the same.
bool sharesEmpty(const ZELString& s) { return s.text() == ZELString::empty; }

TEST(ZELString, EmptyTextsShareTheStaticEmpty) {
  ZELString fromNull(nullptr), fromEmpty(""), fromDefault;
  ZELString copyOfEmpty(fromEmpty);
  for (const ZELString* s : {&fromNull, &fromEmpty, &fromDefault, &copyOfEmpty}) {
    EXPECT_TRUE(sharesEmpty(*s));
    EXPECT_EQ(s->length(), 0);
  }
  EXPECT_TRUE(sharesEmpty(ZELString::nil));
  EXPECT_EQ(ZELString::empty[0], '\0');
}

// The inequality checks compare pointers, so they show that the copy has a separate array. The
// caller owns what copy() returns and deletes it through Object.
TEST(ZELString, CopiesOwnTheirText) {
  ZELString a("abc");
  ZELString b(a);
  EXPECT_NE(a.text(), b.text());
  EXPECT_STREQ(b.text(), "abc");
  std::unique_ptr<Object> c(a.copy());
  EXPECT_EQ(c->isA(), 103);
  EXPECT_STREQ(static_cast<ZELString*>(c.get())->text(), "abc");
  EXPECT_NE(static_cast<ZELString*>(c.get())->text(), a.text());
}

// Doubles get one digit before the point and fifteen after it, and the exponent grows to three
// digits when needed, as for -2.5e-300.
TEST(ZELString, NumbersAreFormattedAsText) {
  struct Case {
    ZELString s;
    const char* text;
  };
  const Case cases[] = {
      {ZELString(0), "0"},
      {ZELString(-7), "-7"},
      {ZELString(2147483647), "2147483647"},
      {ZELString(1.0), "1.000000000000000e+00"},
      {ZELString(0.5), "5.000000000000000e-01"},
      {ZELString(-2.5e-300), "-2.500000000000000e-300"},
      {ZELString(0.0), "0.000000000000000e+00"},
  };
  for (const Case& c : cases) {
    EXPECT_STREQ(c.s.text(), c.text);
    EXPECT_FALSE(sharesEmpty(c.s)) << c.text;  // "0" is a text of its own
  }
}

// The hash is 113 plus the character values, so "AB" gives 113 + 65 + 66 = 244. Bytes from 0x80 up
// count as negative: "\x80" gives -15 and "a\xff" gives 209. The empty text is the exception with
// 0, not 113.
TEST(ZELString, HashValueSumsSignedCharactersPlus113) {
  struct Case {
    const char* text;
    int hash;
  };
  const Case cases[] = {
      {"", 0}, {"A", 113 + 65}, {"AB", 244}, {"\x80", 113 - 128}, {"a\xff", 113 + 97 - 1},
  };
  for (const Case& c : cases) EXPECT_EQ(ZELString(c.text).hashValue(), c.hash) << c.text;
}

// An empty string equals both a null pointer and "". Comparison covers the whole text and its
// case, so neither the prefix "ab" nor "ABC" equals "abc".
TEST(ZELString, EqualityAndEquivalence) {
  ZELString empty, abc("abc");
  EXPECT_TRUE(empty == nullptr);
  EXPECT_TRUE(empty == "");
  EXPECT_FALSE(abc == nullptr);
  EXPECT_TRUE(abc != nullptr);
  EXPECT_TRUE(abc == "abc");
  EXPECT_FALSE(abc == "abd");
  EXPECT_FALSE(abc == "ab");
  EXPECT_TRUE(abc != "ABC");

  ZELString same("abc"), other("abcd");
  EXPECT_EQ(abc.isEquiv(&same), 1);
  EXPECT_EQ(abc.isEquiv(&other), 0);
  EXPECT_EQ(empty.isEquiv(&ZELString::nil), 1);
}

// Index 3 is the place of the terminator, but -1 and 1000 lie outside the array, so the operator
// has to check the index before it reads.
TEST(ZELString, IndexOutsideTheTextGivesNul) {
  ZELString abc("abc"), empty;
  EXPECT_EQ(abc[0], 'a');
  EXPECT_EQ(abc[2], 'c');
  EXPECT_EQ(abc[-1], '\0');
  EXPECT_EQ(abc[3], '\0');
  EXPECT_EQ(abc[1000], '\0');
  EXPECT_EQ(empty[0], '\0');
  EXPECT_EQ(empty[-1], '\0');
}

// Length 0 alone is not enough: the string must point at the shared empty text again, whether it
// was given null, "" or another empty string.
TEST(ZELString, AssigningEmptyReleasesTheArray) {
  for (const char* emptyText : {static_cast<const char*>(nullptr), ""}) {
    ZELString s("hello");
    s = emptyText;
    EXPECT_TRUE(sharesEmpty(s));
    EXPECT_EQ(s.length(), 0);
    EXPECT_TRUE(s == nullptr);
  }
  ZELString s("hello"), empty;
  s = empty;
  EXPECT_TRUE(sharesEmpty(s));
}

// "hi" fits into the array made for "hello", so the address stays and a pointer taken from text()
// earlier now shows the new text. After the longer text only the content is compared, since its
// address is not fixed.
TEST(ZELString, AssignmentReusesALongEnoughArray) {
  ZELString s("hello");
  const char* before = s.text();
  s = "hi";
  EXPECT_EQ(s.text(), before);
  EXPECT_STREQ(s.text(), "hi");
  EXPECT_EQ(s.length(), 2);
  s = "a much longer text";
  EXPECT_STREQ(s.text(), "a much longer text");

  ZELString e;
  e = "x";  // from the shared empty text to an array of its own
  EXPECT_FALSE(sharesEmpty(e));
  EXPECT_STREQ(e.text(), "x");
  EXPECT_TRUE(ZELString::empty[0] == '\0');  // the shared text was not written
}

TEST(ZELString, AssignmentFromStringsAndNumbers) {
  ZELString s("x"), t("copied");
  EXPECT_EQ(&(s = t), &s);
  EXPECT_STREQ(s.text(), "copied");
  EXPECT_NE(s.text(), t.text());
  // Self-assignment must not release or overwrite the array before its text has been taken.
  s = s;
  EXPECT_STREQ(s.text(), "copied");
  EXPECT_STREQ((s = 42).text(), "42");
  EXPECT_STREQ((s = -1).text(), "-1");
  EXPECT_STREQ((s = 0.25).text(), "2.500000000000000e-01");
}

TEST(ZELString, ConcatenationAndAppending) {
  ZELString a("ab");
  ZELString sum = a + "cd";
  EXPECT_STREQ(sum.text(), "abcd");
  EXPECT_STREQ(a.text(), "ab");
  EXPECT_STREQ((a + ZELString("!")).text(), "ab!");
  EXPECT_STREQ((ZELString() + "").text(), "");

  EXPECT_EQ(&(a += "c"), &a);
  EXPECT_STREQ(a.text(), "abc");
  a += ZELString("d");
  a += 'e';
  EXPECT_STREQ(a.text(), "abcde");
  // Null and "" both append nothing and leave the text as it was.
  a += static_cast<const char*>(nullptr);
  a += "";
  EXPECT_STREQ(a.text(), "abcde");

  ZELString e;
  e += "";
  EXPECT_TRUE(sharesEmpty(e));
  // The string still points at the shared empty text here, so it needs an array of its own before
  // the character is stored.
  e += 'x';
  EXPECT_STREQ(e.text(), "x");
  EXPECT_EQ(e.length(), 1);
}

// The integer conversion stops at the first character that cannot belong to an integer, so "1.5e3"
// gives 1 while the double conversion gives 1500. Text without a leading number gives 0 in both.
TEST(ZELString, ConversionsFollowAtoiAndAtof) {
  struct Case {
    const char* text;
    int asInt;
    double asDouble;
  };
  const Case cases[] = {
      {"12abc", 12, 12.0}, {"1.5e3", 1, 1500.0}, {"abc", 0, 0.0},
      {"", 0, 0.0},        {"-3", -3, -3.0},     {"  7", 7, 7.0},
  };
  for (const Case& c : cases) {
    ZELString s(c.text);
    EXPECT_EQ(static_cast<int>(s), c.asInt) << c.text;
    EXPECT_DOUBLE_EQ(static_cast<double>(s), c.asDouble) << c.text;
  }
  ZELString s("abc");
  // The conversion hands out the string's own array, not a copy.
  EXPECT_EQ(static_cast<const char*>(s), s.text());
}

TEST(StringPair, ValueFormsAndCopy) {
  StringPair fromText("k", "v"), fromString("k", ZELString("w")), fromInt("k", 3),
      fromDouble("k", 1.0), fromNull("k", static_cast<const char*>(nullptr));
  EXPECT_STREQ(fromText.val().text(), "v");
  EXPECT_STREQ(fromString.val().text(), "w");
  EXPECT_STREQ(fromInt.val().text(), "3");
  EXPECT_STREQ(fromDouble.val().text(), "1.000000000000000e+00");
  EXPECT_EQ(fromNull.val().length(), 0);

  std::unique_ptr<Object> c(fromText.copy());
  StringPair* pair = dynamic_cast<StringPair*>(c.get());
  ASSERT_NE(pair, nullptr);
  EXPECT_STREQ(pair->text(), "k");
  EXPECT_STREQ(pair->val().text(), "v");
  // val() gives access to the stored value itself, so this changes the original pair; the copy
  // must keep "v".
  fromText.val() = "changed";
  EXPECT_STREQ(pair->val().text(), "v");
  EXPECT_EQ(pair->isA(), 103);
}

// Pairs with the same key are equivalent whatever their values, and the hash uses the key alone,
// so equivalent pairs also hash alike.
TEST(StringPair, ComparedByKeyAlone) {
  StringPair a("key", "one"), b("key", "two"), c("other", "one");
  EXPECT_EQ(a.isEquiv(&b), 1);
  EXPECT_EQ(a.isEquiv(&c), 0);
  EXPECT_EQ(a.hashValue(), ZELString("key").hashValue());
}

TEST(StringNum, CopyKeepsTextAndNumber) {
  StringNum n("count", -5);
  std::unique_ptr<Object> c(n.copy());
  // isA() gives 103 for ZELString, StringPair and StringNum alike, so only the dynamic_cast shows
  // that the copy kept its class.
  StringNum* copy = dynamic_cast<StringNum*>(c.get());
  ASSERT_NE(copy, nullptr);
  EXPECT_STREQ(copy->text(), "count");
  EXPECT_EQ(copy->number(), -5);
  EXPECT_EQ(copy->isA(), 103);
}

// The null pointer ends the argument list, while "" is just an empty piece and does not. The
// result is a reference to an object the caller must delete, hence the unique_ptr on its address.
TEST(CatStrings, JoinsUpToTheNullArgument) {
  std::unique_ptr<ZELString> s(
      &catStrings("ad_", "adj", "", "_axpy", static_cast<const char*>(nullptr)));
  EXPECT_STREQ(s->text(), "ad_adj_axpy");
  std::unique_ptr<ZELString> one(&catStrings("only", static_cast<const char*>(nullptr)));
  EXPECT_STREQ(one->text(), "only");
}

// A class that does not override copy() ends the process when copied, so that check runs in a
// child process. The default hash is 0, and the default isEquiv gives 0 even for an object
// compared with itself.
TEST(ObjectDeathTest, BaseCopyIsAnInternalFailure) {
  struct Plain : Object {
    int isA() const override { return 0; }
  };
  Plain p;
  EXPECT_EQ(p.hashValue(), 0);
  EXPECT_EQ(p.isEquiv(&p), 0);
  EXPECT_DEATH(p.copy(), "0.*zel/object");
}

}  // namespace
