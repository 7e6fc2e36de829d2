// The text form of trees: the writer ZEL2Text, the reader text2ZEL and the
// table of node-type names.
#include <gtest/gtest.h>

#include <iterator>
#include <sstream>
#include <string>

#include <zel/tree/text_reader.h>
#include "tree_helpers.h"

namespace {

// Checks the text form of trees in both directions: trees are built in a NodePool, written, read
// back, and compared as exact bytes or through fullShape, outline and attrsOf. The helper write
// gives the text of one version, while read and readNext consume the opening word before they call
// text2ZEL, which starts just after it. The reader's nodes go into the same pool, which frees them
// when the test ends. Malformed input ends the process with code 1, so those cases run as death
// tests, while input that merely stops between words gives a null tree.
std::string write(ZEL* tree, int version) {
  std::ostringstream out;
  tree->ZEL2Text(out, version);
  return out.str();
}

// Reads one tree from `in`; the opening word is consumed here, as the
// caller of the reader does at top level.
ZEL* readNext(std::istream& in, NodePool& pool, const ZEL& prototype = ZEL()) {
  std::string opening;
  if (!readWord(in, opening)) return nullptr;
  ZEL* tree = text2ZEL(in, prototype);
  // The pool takes the tree before the caller checks it, so a failing assertion leaks nothing. For
  // a null tree adopt's loop does not run.
  pool.adopt(tree);
  return tree;
}

// Only the first tree of the text is read, and whatever follows it is ignored. Text without a word
// gives null.
ZEL* read(const std::string& text, NodePool& pool) {
  std::istringstream in(text);
  return readNext(in, pool);
}

// The assignment y = 2.5 as a tree.
ZEL* assignment(NodePool& pool) {
  ZEL* var = pool.node(VAR_T);
  var->addAttr(NAME_A, "y");
  ZEL* constant = pool.node(CONST_T);
  constant->addAttr(VALUE_A, "2.5");
  return pool.node(ASSGN_T, {var, constant});
}

// The type and each attribute end with a blank and a node closes with " ] ", so a node without
// children shows two blanks before its bracket. The last blank belongs to the text as well.
const char* const kAssignmentV10 =
    "[ ASSGN_T [ VAR_T [+ NAME_A = y +]  ] [ CONST_T [+ VALUE_A = 2.5 +]  ]  ] ";
// The caller ends the last line with a newline of its own.
const char* const kAssignmentV13 =
    "[ ASSGN_T \n"
    "[ VAR_T [+ NAME_A = y +] \n"
    " ] [ CONST_T [+ VALUE_A = 2.5 +] \n"
    " ]  ] ";

// The one-line form with one blank between words: the same tree, which
// the reader takes back.
TEST(TextForm, OneLineFormHasOneBlankBetweenWordsAndReadsBack) {
  NodePool pool;
  ZEL* tree = assignment(pool);
  tree->addAttr(ARITY_A, "2");
  std::string line;
  tree->appendLine(line);
  EXPECT_EQ(line, "[ ASSGN_T [+ ARITY_A = 2 +] [ VAR_T [+ NAME_A = y +] ] [ CONST_T [+ VALUE_A = 2.5 +] ] ]");
  // Version 10 puts a second blank before each closing bracket, so the two texts differ although
  // the tree is the same; comparing with the version 10 text shows that nothing was lost.
  EXPECT_EQ(write(read(line, pool), 10),
            "[ ASSGN_T [+ ARITY_A = 2 +] [ VAR_T [+ NAME_A = y +]  ] [ CONST_T [+ VALUE_A = 2.5 +]  ]  ] ");
}

// attributeValueRoom is the longest value the default limit reads.
TEST(TextForm, AValueOfTheAttributeRoomReadsBack) {
  NodePool pool;
  ZEL* var = pool.node(VAR_T);
  // The room depends on the attribute's name, since name, separators and value share one limit. A
  // value of this length must therefore be tried with the same name.
  std::string name(attributeValueRoom(NAME_A), 'n');
  var->addAttr(NAME_A, name.c_str());
  std::string line;
  var->appendLine(line);
  ZEL* back = read(line, pool);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(std::string(back->getAttr(NAME_A)), name);
}

TEST(TextForm, AssignmentIsWrittenByteForByte) {
  NodePool pool;
  ZEL* tree = assignment(pool);
  EXPECT_EQ(write(tree, 10), kAssignmentV10);
  // The layout changes between 12 and 13: versions up to 12 here share the one-line form, and 13
  // and 14 the form with line ends.
  EXPECT_EQ(write(tree, 12), kAssignmentV10);
  EXPECT_EQ(write(tree, 13), kAssignmentV13);
  EXPECT_EQ(write(tree, 14), kAssignmentV13);
}

TEST(TextForm, BothLayoutsReadBackToTheSameTree) {
  NodePool pool;
  const std::string expected = fullShape(assignment(pool));
  for (const char* text : {kAssignmentV10, kAssignmentV13}) {
    ZEL* tree = read(text, pool);
    ASSERT_NE(tree, nullptr) << text;
    EXPECT_EQ(fullShape(tree), expected) << text;
    // Writing the tree read from the version 13 text as version 10 shows that its line ends did
    // not end up in a value.
    EXPECT_EQ(write(tree, 10), kAssignmentV10);
  }
}

// Takes every piece the writer hands on.
class Pieces : public TextSpill {
 public:
  // The text must be emptied here, because the writer goes on appending to the same string; text
  // left in it would be counted twice in taken.
  void spill(std::string& text) override {
    taken += text;
    ++count;
    text.clear();
  }
  std::string taken;
  int count = 0;
};

// A tree of some hundred KB: the stream, a plain string and a spill all get
// the same text, the spill in several pieces.
TEST(TextForm, LargeTreeIsWrittenTheSameEveryWay) {
  NodePool pool;
  ZEL* list = pool.node(STMTS_T);
  for (int i = 0; i < 5000; ++i) list->addLastChild(assignment(pool));
  for (int version : {10, 13}) {
    SCOPED_TRACE(version);
    std::string streamed = write(list, version);
    // Text already in the string has to stay in front, since appendText adds to it and does not
    // replace it.
    std::string appended = "before ";
    list->appendText(appended, version);
    EXPECT_EQ(appended, "before " + streamed);
    Pieces pieces;
    std::string rest;
    list->appendText(rest, version, &pieces);
    EXPECT_GT(pieces.count, 1);
    // The last piece is not spilled but stays in rest, so the full text is what was taken followed
    // by rest.
    EXPECT_EQ(pieces.taken + rest, streamed);
    // One assignment takes 74 characters in version 10, so 5000 of them make 370000, enough to
    // force more than one spill.
    EXPECT_GT(streamed.size(), size_t{300000});
  }
}

TEST(TextForm, WriterLeavesSiblingsToTheCaller) {
  NodePool pool;
  ZEL* tree = assignment(pool);
  // The sibling hangs on the root of the written tree, where a writer that followed right links
  // would add it to the output.
  tree->setRight(pool.node(IF_T));
  EXPECT_EQ(write(tree, 10), kAssignmentV10);
}

TEST(TextForm, RoundTripKeepsTypesAttributesOrderAndChildren) {
  NodePool pool;
  ZEL* name = pool.node(NAME_T);
  name->addAttr(NAME_A, "sin");
  name->addAttr("UNKNOWN_TO_ANYONE", "kept");
  ZEL* arg = pool.node(VAL_T);
  // The separators take exactly one blank on each side of a value, so further blanks at its ends
  // belong to the value and must survive.
  arg->addAttr("spaced", "  two  blanks  ");
  arg->addAttr("lines", "first\nsecond\n");
  arg->addAttr("empty", "");
  // This holds the brackets, "=" and "[+" of the syntax but never "+]", the one pair that is
  // changed on writing, so it must come back unchanged.
  arg->addAttr("symbols", "a=b [ ] + ] [+ x +");
  arg->addAttr("tab", "\t");
  ZEL* args = pool.node(LIST_T, {arg, pool.node(CONST_T), pool.node(ARRAY_T)});
  ZEL* result = pool.node(VAR_T);
  // This value is set as a number; fullShape compares its text, so it matches the string that the
  // reader stores.
  result->addAttr(VALUE_A, 1.25);
  result->addAttr(NAME_A, "z");
  ZEL* stmt = pool.node(INTRINSIC_T, {name, result, args});
  stmt->addAttr(ARITY_A, 1);
  ZEL* root = pool.node(STMTS_T, {stmt, pool.node(ROOT_T), pool.node(STORE_T)});
  const std::string expected = fullShape(root);

  for (int version : {10, 13}) {
    std::string text = write(root, version);
    ZEL* back = read(text, pool);
    ASSERT_NE(back, nullptr) << version;
    EXPECT_EQ(fullShape(back), expected) << version;
    EXPECT_EQ(write(back, version), text);
  }
}

TEST(TextForm, PlusBracketInAValueComesBackWithDollar) {
  struct Case {
    const char* value;
    const char* written;
  };
  // The dollar goes between the plus and the bracket of each adjacent pair. In "++]]" only the
  // middle two characters form one, which gives "++$]]"; "+ ]" and "]+" hold none.
  const Case cases[] = {
      {"+]", "+$]"},
      {"a+]b+]", "a+$]b+$]"},
      {"x +] y", "x +$] y"},
      {"++]]", "++$]]"},
      {"+ ]", "+ ]"},
      {"]+", "]+"},
  };
  for (const Case& c : cases) {
    NodePool pool;
    ZEL* n = pool.node(VAR_T);
    n->addAttr("X", c.value);
    const std::string text = write(n, 10);
    EXPECT_EQ(text, std::string("[ VAR_T [+ X = ") + c.written + " +]  ] ") << c.value;
    ZEL* back = read(text, pool);
    ASSERT_NE(back, nullptr) << c.value;
    // The reader does not take the dollar out again, so the value read equals the written form and
    // not the original.
    EXPECT_STREQ(back->getAttr("X"), c.written) << c.value;
  }
}

// Values longer than the writer's buffer, with "+]" at every place where
// the buffer could fill up, come out whole and escaped, to a string and to
// a stream alike.
TEST(TextForm, LongValuesAreEscapedAcrossTheWritersBuffer) {
  // The escaped text repeats every three characters, so prefixes 0 to 2 already move a fixed
  // buffer end to each place within "+$]". The 6000 pairs grow from 12000 to 18000 characters.
  for (size_t prefix = 0; prefix < 4; ++prefix) {
    std::string value(prefix, 'a'), written(prefix, 'a');
    for (int i = 0; i < 6000; ++i) {
      value += "+]";
      written += "+$]";
    }
    NodePool pool;
    ZEL* n = pool.node(VAR_T);
    n->addAttr("X", value.c_str());
    const std::string expected = "[ VAR_T [+ X = " + written + " +]  ] ";
    std::string text;
    n->appendText(text, 10);
    EXPECT_EQ(text, expected) << prefix;
    std::ostringstream stream;
    n->ZEL2Text(stream, 10);
    EXPECT_EQ(stream.str(), expected) << prefix;
  }
}

TEST(TextForm, EmptyValueAndBareNode) {
  NodePool pool;
  ZEL* n = pool.node(VAR_T);
  n->addAttr(NAME_A, "");
  EXPECT_EQ(write(n, 10), "[ VAR_T [+ NAME_A =  +]  ] ");
  ZEL* back = read(write(n, 10), pool);
  ASSERT_NE(back, nullptr);
  // An empty value is still an attribute: getAttr must give an empty string here and not null.
  ASSERT_NE(back->getAttr(NAME_A), nullptr);
  EXPECT_STREQ(back->getAttr(NAME_A), "");

  ZEL* bare = pool.node(LOC_T);
  EXPECT_EQ(write(bare, 10), "[ LOC_T  ] ");
  EXPECT_EQ(write(bare, 13), "[ LOC_T \n ] ");
}

TEST(TextForm, TypesOutsideTheTableAreInvalid) {
  NodePool pool;
  // Codes 0, 22 and 58 are gaps in the table, and 60 is the first code past its end.
  for (int code : {0, 22, 58, 60, -1, 1000})
    EXPECT_EQ(write(pool.node(code), 10), "[ INVALID_T  ] ") << code;
  // An unknown type word is no error but gives type 0. Names are compared with their case, and a
  // number is not taken as a type code.
  for (const char* text : {"[ FOO_T ]", "[ INVALID_T ]", "[ var_t ]", "[ 36 ]"}) {
    ZEL* n = read(text, pool);
    ASSERT_NE(n, nullptr) << text;
    EXPECT_EQ(n->type(), 0) << text;
  }
}

TEST(TextForm, AttributeOfTwoBlanksSetsNothing) {
  NodePool pool;
  // Exactly two blanks are the special case; with three, as in ReaderInputErrors, the reader looks
  // for a value and ends the process.
  ZEL* n = read("[ VAR_T [+  +] [+ NAME_A = y +] ]", pool);
  ASSERT_NE(n, nullptr);
  EXPECT_EQ(attrsOf(n), (std::vector<std::pair<std::string, std::string>>{{"NAME_A", "y"}}));
}

TEST(TextForm, LongestAttributeFitsTheBuffer) {
  // "N", " = ", the value and " +]" fill exactly 2000 characters.
  NodePool pool;
  // One character more is refused, as the case with 1994 in ReaderInputErrors shows.
  const std::string value(1993, 'v');
  ZEL* n = read("[ VAR_T [+ N = " + value + " +] ]", pool);
  ASSERT_NE(n, nullptr);
  EXPECT_EQ(n->getAttr("N"), value);
}

// The attribute limit is a parameter of both readers: the tools that read
// what the generator writes lift it, and a smaller one is kept exactly.
TEST(TextForm, AttributeLimitIsAParameter) {
  const std::string longer = "[ VAR_T [+ N = " + std::string(5000, 'v') + " +] ]";
  // The limit of 5008 is just above the 5007 characters that "N = ", the value and " +]" take
  // together.
  for (const ReaderLimits& limits : {UNLIMITED_ATTRIBUTES, ReaderLimits{5008}}) {
    std::istringstream in(longer);
    std::string opening;
    ASSERT_TRUE(readWord(in, opening));
    ZEL* fromStream = text2ZEL(in, ZEL(), limits);
    ASSERT_NE(fromStream, nullptr);
    EXPECT_EQ(fromStream->getAttr("N"), std::string(5000, 'v'));
    // No pool adopts the trees of this test, so each is freed by hand.
    fromStream->tfree();
    const char* p = longer.data();
    const char* end = p + longer.size();
    // This moves p past the opening word, so that text2ZEL goes on from there as it does with a
    // stream. The pointers refer into longer, which must outlive them.
    ASSERT_TRUE(readWord(p, end, opening));
    ZEL* fromMemory = text2ZEL(p, end, ZEL(), limits);
    ASSERT_NE(fromMemory, nullptr);
    EXPECT_EQ(fromMemory->getAttr("N"), std::string(5000, 'v'));
    fromMemory->tfree();
  }
}

TEST(TextFormDeathTest, AttributeLimitBelowTheText) {
  // "N = " + 5000 characters + " +]" take 5007: a limit of 5006 refuses them.
  const std::string longer = "[ VAR_T [+ N = " + std::string(5000, 'v') + " +] ]";
  // The statement runs in a child process, so the exit does not end the test program. The stream
  // reader and the memory reader below must refuse with the same message.
  EXPECT_EXIT(
      {
        std::istringstream in(longer);
        std::string opening;
        readWord(in, opening);
        text2ZEL(in, ZEL(), ReaderLimits{5006});
      },
      ::testing::ExitedWithCode(1), "i < sizeof buf.*zel/text");
  EXPECT_EXIT(
      {
        const char* p = longer.data();
        const char* end = p + longer.size();
        std::string opening;
        readWord(p, end, opening);
        text2ZEL(p, end, ZEL(), ReaderLimits{5006});
      },
      ::testing::ExitedWithCode(1), "i < sizeof buf.*zel/text");
}

TEST(TextForm, ReaderAcceptsAttributesAndChildrenInAnyOrder) {
  NodePool pool;
  ZEL* n = read(
      "[ ASSGN_T [ VAR_T ] [+ A = 1 +] [ CONST_T ] [+ B = 2 +] [+ A = 3 +] ]", pool);
  ASSERT_NE(n, nullptr);
  EXPECT_EQ(outline(n), "10(32 34)");
  // A name set again moves to the end with its new value: A = 1, B = 2, A = 3 leaves B before A,
  // and A holds 3.
  EXPECT_EQ(attrsOf(n), (std::vector<std::pair<std::string, std::string>>{{"B", "2"}, {"A", "3"}}));
}

TEST(TextForm, AnyOtherWordOpensAChild) {
  NodePool pool;
  // Here "child" and "(" each open a node, and "]x" closes one, because its first character is
  // enough.
  ZEL* n = read("[ ASSGN_T child VAR_T ]x ( CONST_T ] ]", pool);
  ASSERT_NE(n, nullptr);
  EXPECT_EQ(outline(n), "10(32 34)");
}

TEST(TextForm, AttributeWordNeedsPlusAsSecondCharacter) {
  // "x+" reads an attribute like "[+" does.
  NodePool pool;
  ZEL* n = read("[ VAR_T x+ NAME_A = y +] ]", pool);
  ASSERT_NE(n, nullptr);
  EXPECT_STREQ(n->getAttr(NAME_A), "y");
  EXPECT_EQ(n->down(), nullptr);
}

TEST(TextForm, ReaderStopsAfterTheClosingWord) {
  NodePool pool;
  std::istringstream in(std::string(kAssignmentV10) + "\n[ BIND_T [+ K = v +] ]\n");
  // The first read must leave the stream right after its closing word, or the second would not
  // begin at its own opening word.
  ZEL* first = readNext(in, pool);
  ZEL* second = readNext(in, pool);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(first->type(), ASSGN_T);
  EXPECT_EQ(second->type(), BIND_T);
  EXPECT_STREQ(second->getAttr("K"), "v");
  // Only the final newline is left, so no opening word is found and the result is null.
  EXPECT_EQ(readNext(in, pool), nullptr);
}

TEST(TextForm, EndOfInputGivesNoTree) {
  // Each text stops between words, the last one after a complete attribute. A cut inside an
  // attribute would end the process instead.
  for (const char* text : {"[", "[ ASSGN_T", "[ ASSGN_T [ VAR_T ]", "[ ASSGN_T [ VAR_T [+ A = 1 +]"}) {
    NodePool pool;
    std::istringstream in(text);
    std::string opening;
    ASSERT_TRUE(readWord(in, opening));
    ZEL* tree = text2ZEL(in, ZEL());
    EXPECT_EQ(tree, nullptr) << text;
    // Deleting null does nothing; this matters only if the expectation above fails.
    delete tree;
  }
}

TEST(TextForm, NodesAreCopiesOfThePrototype) {
  NodePool pool;
  int hook = 0;
  // The address of a local variable serves as a mark that the reader could not produce by itself,
  // so finding it in the root and in the child proves both were copied from the prototype.
  ZEL prototype(0, &hook);
  std::istringstream in("[ ASSGN_T [ VAR_T ] ]");
  ZEL* n = readNext(in, pool, prototype);
  ASSERT_NE(n, nullptr);
  EXPECT_EQ(n->getHook(), &hook);
  EXPECT_EQ(n->d()->getHook(), &hook);
}

TEST(TextFormDeathTest, ReaderInputErrors) {
  struct Case {
    std::string text;
    const char* message;
  };
  // The first three fail on the type word, which may not be "[", "_VAR_T" or "+x". The next three
  // never reach a closing "+]" within the limit; "+ ]" does not count as one. The others lack a
  // name, a value or the " = " between them.
  const Case cases[] = {
      {"[ [ VAR_T ] ]", "Error: incorrect ZEL text format"},
      {"[ _VAR_T ]", "Error: incorrect ZEL text format"},
      {"[ ASSGN_T [ +x ] ]", "Error: incorrect ZEL text format"},
      {"[ VAR_T [+ N = " + std::string(1994, 'v') + " +] ]", "i < sizeof buf.*zel/text"},
      {"[ VAR_T [+ NAME_A = y ]", "i < sizeof buf.*zel/text"},
      {"[ VAR_T [+ NAME_A = y + ] ]", "i < sizeof buf.*zel/text"},
      {"[ VAR_T [+ NAME_A y +] ]", "pszVal.*zel/text"},
      {"[ VAR_T [+   +] ]", "pszVal.*zel/text"},
      {"[ VAR_T [+ =y +] ]", "zel/text"},
      {"[ VAR_T [+ y= +] ]", "zel/text"},
      {"[ VAR_T [+ = +] ]", "zel/text"},
  };
  for (const Case& c : cases) {
    EXPECT_EXIT(
        {
          NodePool pool;
          read(c.text, pool);
        },
        ::testing::ExitedWithCode(1), c.message)
        << c.text.substr(0, 40);
  }
}

TEST(NodeTypes, TableOfNames) {
  // Names by code from 0 on; "" where a code has no name.
  const char* const names[] = {
      "",           "ROOT_T",      "FUNC_DEF_T", "POST_LOOP_T", "PRE_LOOP_T",   "FOR_LOOP_T",
      "BLOCK_T",    "IF_T",        "CALL_T",     "RETURN_T",    "ASSGN_T",      "GOTO_T",
      "LABEL_T",    "SWITCH_T",    "CASE_T",     "DEFAULT_T",   "BREAK_T",      "LIST_T",
      "ADD_T",      "SUB_T",       "MUL_T",      "DIV_T",       "",             "MINUS_T",
      "LT_T",       "GT_T",        "LE_T",       "GE_T",        "EQ_T",         "NQ_T",
      "NOT_T",      "FUNC_T",      "VAR_T",      "IVAR_T",      "CONST_T",      "ICONST_T",
      "VAL_T",      "HESS_T",      "GRAD_T",     "TAYLOR_T",    "LOC_HESS_T",   "LOC_GRAD_T",
      "LOC_TAYLOR_T", "STMTS_T",   "NAME_T",     "BIND_T",      "INTRINSIC_T",  "TYPECONV_T",
      "LOC_T",      "DERIV_T",     "DECL_T",     "STMT_T",      "OP_T",         "TYPES_T",
      "SYMBS_T",    "MOD_T",       "LOAD_T",     "STORE_T",     "",             "ARRAY_T",
  };
  int named = 0;
  for (int code = 0; code < static_cast<int>(std::size(names)); ++code) {
    // The position in the array is the type code, so an entry added or removed in the middle
    // shifts all the codes after it.
    const std::string name = names[code];
    if (name.empty()) {
      EXPECT_STREQ(type2Name(code), "INVALID_T") << code;
      continue;
    }
    ++named;
    EXPECT_EQ(type2Name(code), name) << code;
    EXPECT_EQ(name2Type(name.c_str()), code) << name;
  }
  // The table has 60 entries and three of them, 0, 22 and 58, are empty, which leaves 57. The
  // count catches a name blanked by mistake, which the loop would take for a gap.
  EXPECT_EQ(named, 57);
  EXPECT_STREQ(type2Name(60), "INVALID_T");
  // The name written for unknown codes is itself unknown to the lookup and gives 0, like any word
  // that does not match exactly, a trailing blank included.
  EXPECT_EQ(name2Type("INVALID_T"), 0);
  EXPECT_EQ(name2Type("assgn_t"), 0);
  EXPECT_EQ(name2Type("ASSGN_T "), 0);
  EXPECT_EQ(name2Type(""), 0);
}

}  // namespace
