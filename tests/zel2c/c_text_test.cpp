// How tightly C texts bind and which literals are doubles: the table the
// printer's parentheses and casts rest on.
#include <gtest/gtest.h>

#include "c_text.h"

namespace {

using zel2c::bindingOf;

TEST(CText, BindingOfTexts) {
  // A text is POSTFIX when one outer pair closes it: "((a) + (b))" qualifies, but in "(a) + (b)"
  // the first parenthesis closes before the end, so that text is LOOSE. A parenthesis inside
  // quotes does not count, as in g(")"). Unbalanced texts and the empty one are expected to be
  // LOOSE too.
  const std::pair<const char*, zel2c::Binding> cases[] = {
      {"x", zel2c::POSTFIX},
      {"ad_t0", zel2c::POSTFIX},
      {"2.0", zel2c::POSTFIX},
      {"1.000000000000000e+00", zel2c::POSTFIX},
      {"0x1p-3", zel2c::POSTFIX},
      {"a[i + 1]", zel2c::POSTFIX},
      {"a [i][j]", zel2c::POSTFIX},
      {"f(x, y)", zel2c::POSTFIX},
      {"s.v", zel2c::POSTFIX},
      {"p->v[2]", zel2c::POSTFIX},
      {"(n - 1)", zel2c::POSTFIX},
      {"((a) + (b))", zel2c::POSTFIX},
      {"g(\")\")", zel2c::POSTFIX},
      {"'('", zel2c::POSTFIX},
      {"-1.0", zel2c::UNARY},
      {"+x", zel2c::UNARY},
      {"-a[i]", zel2c::UNARY},
      {"(a) + (b)", zel2c::LOOSE},
      {"n - 1", zel2c::LOOSE},
      {"*q", zel2c::LOOSE},
      {"(double)n", zel2c::LOOSE},
      {"--x", zel2c::LOOSE},
      {"a[i", zel2c::LOOSE},
      {"a)", zel2c::LOOSE},
      {"x y", zel2c::LOOSE},
      {"", zel2c::LOOSE},
  };
  for (const auto& c : cases) EXPECT_EQ(bindingOf(c.first), c.second) << c.first;
}

TEST(CText, DoubleLiterals) {
  for (const char* text : {"2.0", "2.", ".5", "1e3", "1E-3", "-1.000000000000000e+00", "0.000000000000000e+00"})
    EXPECT_TRUE(zel2c::isDoubleLiteral(text)) << text;
  // An exponent needs digits, so "1e" and "1e+" fail, and a suffix makes the type float or long
  // double. The hexadecimal "0x1p3" is a double in C99 but is refused here: only plain decimal
  // forms count.
  for (const char* text : {"2", "-3", "2.0f", "2.0L", "1e", "1e+", ".", "-", "", "x", "0x1p3", "2.0.1", "1.0 "})
    EXPECT_FALSE(zel2c::isDoubleLiteral(text)) << text;
}

TEST(CText, CopyableExpressions) {
  // Copyable says nothing of binding: "n - 1" and "a, b" pass although they bind loosely, and
  // brackets or braces inside quotes are ignored.
  for (const char* text : {"x", "(n - 1)", "n - 1", "g(a[i], \")\")", "'}'", "-1.0", "(a) + (b)", "s.v[2]", "a, b"})
    EXPECT_TRUE(zel2c::isCopyableExpression(text)) << text;
  // A semicolon would end the statement the text is copied into, and "//" would swallow the rest
  // of its line.
  for (const char* text : {"", " ", "(n -", "a)", "(a]", "[a)", "x; y", "{x}", "x /* c */", "x // c", "#x",
                           "a\nb", "\"open", "'x"})
    EXPECT_FALSE(zel2c::isCopyableExpression(text)) << text;
}

TEST(CText, Identifiers) {
  for (const char* text : {"x", "_a1", "ad_loc_0"}) EXPECT_TRUE(zel2c::isIdentifier(text)) << text;
  for (const char* text : {"", "1x", "a-b", "a b", "!!loc_0"}) EXPECT_FALSE(zel2c::isIdentifier(text)) << text;
}

}  // namespace
