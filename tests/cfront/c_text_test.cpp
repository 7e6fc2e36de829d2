// The C-text module: the tokens every question shares, the questions the
// front end asks of a source file, and the ones the printer asks of one
// text (how tightly it binds, which literals are doubles), on which its
// parentheses and casts rest.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cfront/c_text.h"

namespace {

using cfront::bindingOf;

// Where each token that starts at offset 0 ends; npos for a literal that
// does not close, 0 where no such token starts.
TEST(CText, TokenEnds) {
  struct Case {
    std::size_t (*end)(std::string_view, std::size_t);
    const char* text;
    std::size_t expected;
  };
  const std::size_t npos = std::string_view::npos;
  const Case cases[] = {
      {cfront::identifierEnd, "ad_x1+y", 5},
      {cfront::identifierEnd, "1x", 0},
      {cfront::numberEnd, "1e+5-x", 4},
      {cfront::numberEnd, "0x1p-3)", 6},
      {cfront::numberEnd, "2.0f*x", 4},
      {cfront::numberEnd, "1-2", 1},
      {cfront::numberEnd, ".5]", 2},
      {cfront::numberEnd, ".x", 0},
      {cfront::numberEnd, "x1", 0},
      {cfront::quotedEnd, "\"a\\\"b\" c", 6},
      {cfront::quotedEnd, "')' x", 3},
      {cfront::quotedEnd, "\"a\\\nb\"", 6},
      {cfront::quotedEnd, "\"open\nx\"", npos},
      {cfront::quotedEnd, "'x", npos},
      {cfront::commentEnd, "/* a */b", 7},
      {cfront::commentEnd, "// a\nb", 4},
      {cfront::commentEnd, "/* open", 7},
      {cfront::commentEnd, "/*/ x", 5},
      {cfront::commentEnd, "/ 2", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(c.end(c.text, 0), c.expected) << c.text;
}

TEST(CText, OneLine) {
  const std::pair<const char*, const char*> cases[] = {
      {"a +\n  b", "a + b"},
      {"a /* x */ * // y\n b", "a * b"},
      {"f(\"a  /* b */\")", "f(\"a  /* b */\")"},
      {"'/' / 2", "'/' / 2"},
      {"  x\\\n+ y  ", "x+ y"},
      {"g('\"' , x)", "g('\"' , x)"},
  };
  for (const auto& c : cases) EXPECT_EQ(cfront::oneLine(c.first, 0, std::string::npos), c.second) << c.first;
  EXPECT_EQ(cfront::oneLine("int a = b + c;", 8, 13), "b + c");
  EXPECT_EQ(cfront::oneLine("x", 0, 9), "x");
  // A null character is white space, as the parser reads it; kept, it would
  // end the text of a ZEL attribute early.
  EXPECT_EQ(cfront::oneLine(std::string("c ? 1.0 :\0 0.5", 15), 0, std::string::npos), "c ? 1.0 : 0.5");
  EXPECT_EQ(cfront::pastSemicolon(std::string("x\0;", 3), 1), 3u);
}

TEST(CText, PastSemicolon) {
  const std::string source = "x = a /* ; */ ; y = b // ;\n ; z = c + d;";
  EXPECT_EQ(cfront::pastSemicolon(source, 5), 15u);
  EXPECT_EQ(cfront::pastSemicolon(source, 21), 29u);
  EXPECT_EQ(cfront::pastSemicolon(source, 34), std::string::npos);  // "+ d" first
  EXPECT_EQ(cfront::pastSemicolon("x  ", 1), std::string::npos);
}

TEST(CText, LinesAndColumns) {
  const std::string source = "ab\n#define M 1 \\\n  + 2\nx";
  unsigned line = 0, column = 0;
  cfront::lineColumn(source, 5, line, column);
  EXPECT_EQ(line, 2u);
  EXPECT_EQ(column, 3u);
  EXPECT_EQ(cfront::lineStart(source, 5), 3u);
  EXPECT_EQ(cfront::logicalLineEnd(source, 3), source.size() - 1);
  EXPECT_EQ(cfront::logicalLineEnd(source, source.size() - 1), source.size());
}

// A directive's logical line runs on through a block comment opened on it,
// but not through one that is quoted or a line comment.
TEST(CText, ADirectiveLineFollowsTheBlockCommentOpenedOnIt) {
  struct Case {
    std::string source;
    std::size_t end;  // of the first logical line
  };
  const std::string opened = "#define K 2.0 /* the factor\n   of x */\nK\n";
  const std::string quoted = "#include \"a/*b.h\"\nx */\n";
  const std::string line = "#define K 2.0 // a /* b\nK\n";
  for (const Case& c : {Case{opened, opened.find("*/") + 3}, Case{quoted, quoted.find('\n') + 1},
                        Case{line, line.find('\n') + 1}})
    EXPECT_EQ(cfront::logicalLineEnd(c.source, 0), c.end) << c.source;
}

TEST(CText, IdentifiersOfAFile) {
  const auto words = cfront::identifiersOf("int ad_1 = x2; /* ad_c */ \"s\" 3e5 a.b");
  for (const char* word : {"int", "ad_1", "x2", "ad_c", "s", "a", "b"}) EXPECT_TRUE(words.count(word)) << word;
  EXPECT_EQ(words.size(), 7u);  // "e5" inside the number is no word of its own
}

TEST(CText, BindingOfTexts) {
  const std::pair<const char*, cfront::Binding> cases[] = {
      {"x", cfront::POSTFIX},
      {"ad_t0", cfront::POSTFIX},
      {"2.0", cfront::POSTFIX},
      {"1.000000000000000e+00", cfront::POSTFIX},
      {"0x1p-3", cfront::POSTFIX},
      {"a[i + 1]", cfront::POSTFIX},
      {"a [i][j]", cfront::POSTFIX},
      {"f(x, y)", cfront::POSTFIX},
      {"s.v", cfront::POSTFIX},
      {"p->v[2]", cfront::POSTFIX},
      {"(n - 1)", cfront::POSTFIX},
      {"((a) + (b))", cfront::POSTFIX},
      {"g(\")\")", cfront::POSTFIX},
      {"'('", cfront::POSTFIX},
      {"-1.0", cfront::UNARY},
      {"+x", cfront::UNARY},
      {"-a[i]", cfront::UNARY},
      {"(a) + (b)", cfront::LOOSE},
      {"n - 1", cfront::LOOSE},
      {"*q", cfront::LOOSE},
      {"(double)n", cfront::LOOSE},
      {"--x", cfront::LOOSE},
      {"a[i", cfront::LOOSE},
      {"a)", cfront::LOOSE},
      {"x y", cfront::LOOSE},
      {"", cfront::LOOSE},
  };
  for (const auto& c : cases) EXPECT_EQ(bindingOf(c.first), c.second) << c.first;
}

TEST(CText, StandingAlone) {
  for (const char* text : {"x", "ad_c3", "2", "0x1Fu", "1.5e-3", "(n - i)", "((a) + (b))", "(f(x)[1])"})
    EXPECT_TRUE(cfront::standsAlone(text)) << text;
  for (const char* text : {"", "a[i]", "f(x)", "s.v", "-x", "(a) + (b)", "(double)k", "'c'", "\"s\"", "(a]", "(a"})
    EXPECT_FALSE(cfront::standsAlone(text)) << text;
}

TEST(CText, Numbers) {
  for (const char* text : {"0", "12u", "0x1F", "1e+3", ".5"}) EXPECT_TRUE(cfront::isNumber(text)) << text;
  for (const char* text : {"", "x1", "1 ", "-1", "1+2", "."}) EXPECT_FALSE(cfront::isNumber(text)) << text;
}

TEST(CText, DoubleLiterals) {
  for (const char* text : {"2.0", "2.", ".5", "1e3", "1E-3", "-1.000000000000000e+00", "0.000000000000000e+00"})
    EXPECT_TRUE(cfront::isDoubleLiteral(text)) << text;
  for (const char* text : {"2", "-3", "2.0f", "2.0L", "1e", "1e+", ".", "-", "", "x", "0x1p3", "2.0.1", "1.0 "})
    EXPECT_FALSE(cfront::isDoubleLiteral(text)) << text;
}

TEST(CText, CopyableExpressions) {
  for (const char* text : {"x", "(n - 1)", "n - 1", "g(a[i], \")\")", "'}'", "-1.0", "(a) + (b)", "s.v[2]", "a, b"})
    EXPECT_TRUE(cfront::isCopyableExpression(text)) << text;
  for (const char* text : {"", " ", "(n -", "a)", "(a]", "[a)", "x; y", "{x}", "x /* c */", "x // c", "#x",
                           "a\nb", "\"open", "'x"})
    EXPECT_FALSE(cfront::isCopyableExpression(text)) << text;
}

TEST(CText, Identifiers) {
  for (const char* text : {"x", "_a1", "ad_loc_0"}) EXPECT_TRUE(cfront::isIdentifier(text)) << text;
  for (const char* text : {"", "1x", "a-b", "a b", "!!loc_0"}) EXPECT_FALSE(cfront::isIdentifier(text)) << text;
}

// The macros that pick one of their two parameters by a comparison, with
// what they compare and pick, and near misses that are other macros.
TEST(CText, ChoiceMacros) {
  struct Case {
    const char* tokens;
    bool choice;
    const char* op;
    int compared0, chosen0;
  };
  const Case cases[] = {
      {"MAX ( a , b ) ( ( a ) > ( b ) ? ( a ) : ( b ) )", true, ">", 0, 0},
      {"MAX ( a , b ) ( ( ( a ) > ( b ) ) ? ( a ) : ( b ) )", true, ">", 0, 0},
      {"min ( x , y ) x < y ? x : y", true, "<", 0, 0},
      {"REV ( a , b ) ( ( b ) <= ( a ) ? ( a ) : ( b ) )", true, "<=", 1, 0},
      {"MAX ( a , b ) ( ( a ) > ( b ) ? ( a ) : ( b ) ) * 2", false, "", 0, 0},
      {"SCALED ( a , b ) ( ( a ) > ( b ) ? ( a ) : 2 * ( b ) )", false, "", 0, 0},
      {"SAME ( a , b ) ( ( a ) > ( b ) ? ( a ) : ( a ) )", false, "", 0, 0},
      {"EQ ( a , b ) ( ( a ) == ( b ) ? ( a ) : ( b ) )", false, "", 0, 0},
      {"ASSIGN ( a , b ) ( ( a ) = ( b ) ? ( a ) : ( b ) )", false, "", 0, 0},
      {"ONE ( a ) ( ( a ) > 0 ? ( a ) : 0 )", false, "", 0, 0},
      {"", false, "", 0, 0},
  };
  for (const Case& c : cases) {
    cfront::ChoiceMacro m;
    ASSERT_EQ(cfront::readChoiceMacro(c.tokens, m), c.choice) << c.tokens;
    if (!c.choice) continue;
    EXPECT_EQ(m.op, c.op) << c.tokens;
    EXPECT_EQ(m.compared[0], c.compared0) << c.tokens;
    EXPECT_EQ(m.compared[1], 1 - c.compared0) << c.tokens;
    EXPECT_EQ(m.chosen[0], c.chosen0) << c.tokens;
    EXPECT_EQ(m.chosen[1], 1 - c.chosen0) << c.tokens;
  }
}

// The macros that only return their parameter, and ones that do more.
TEST(CText, ReturnMacros) {
  EXPECT_TRUE(cfront::isReturnMacro("RETURN ( v ) return ( v )"));
  EXPECT_TRUE(cfront::isReturnMacro("RET ( x ) return x ;"));
  EXPECT_FALSE(cfront::isReturnMacro("RETURN ( v ) { cleanup ( ) ; return ( v ) ; }"));
  EXPECT_FALSE(cfront::isReturnMacro("RETURN ( v ) return ( 2 * v )"));
  EXPECT_FALSE(cfront::isReturnMacro("RETURN ( v ) return ( w )"));
  EXPECT_FALSE(cfront::isReturnMacro(""));
}

// A macro's use split into its arguments at the commas outside brackets.
TEST(CText, MacroArguments) {
  std::vector<std::string> args;
  ASSERT_TRUE(cfront::macroArguments("MAX(x, f(y, z[1, 2]))", args));
  EXPECT_EQ(args, (std::vector<std::string>{"x", "f(y, z[1, 2])"}));
  ASSERT_TRUE(cfront::macroArguments("MIN ( a[i] ,\t\"(,\" )", args));
  EXPECT_EQ(args, (std::vector<std::string>{"a[i]", "\"(,\""}));
  EXPECT_FALSE(cfront::macroArguments("MAX(x, y) + 1", args));
  EXPECT_FALSE(cfront::macroArguments("(x, y)", args));
  EXPECT_FALSE(cfront::macroArguments("MAX", args));
}

}  // namespace
