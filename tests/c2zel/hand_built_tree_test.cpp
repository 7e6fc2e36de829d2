// The front end's rules on C trees built by hand, without the parser: the
// operator read from the text between two operands, the edit list that
// refuses an overlap where it is made, and the statement rules turning an
// assignment into its ZEL statement and edit (or refusing it). Each node
// is placed over the source text it stands for, as the parser would place
// it; the expected texts are worked out by hand from the rules.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "cfront/c_ast/c_tree.h"
#include "cfront/c_ast/operator_text.h"
#include "cfront/chain_failure.h"
#include "cfront/walk/edit_list.h"
#include "cfront/walk/rules.h"

namespace {

using cfront::Decl;
using cfront::Kind;
using cfront::Node;
using cfront::TypeClass;

// Nodes over a source text: each placed at the first occurrence of its
// text from a given offset on.
class HandTree {
 public:
  // Inside the initialiser, source means the parameter, which is moved into the member of the same
  // name.
  explicit HandTree(std::string source) : source(std::move(source)) {}

  // The node covers the half-open range from the first match of text at or after from. A text that
  // occurs earlier too, such as a parameter's name, needs a from past that place, or the node
  // lands on the wrong one.
  Node& at(Kind kind, const std::string& text, std::size_t from = 0, TypeClass type = TypeClass::Double) {
    std::size_t begin = source.find(text, from);
    EXPECT_NE(begin, std::string::npos) << text;
    nodes_.emplace_back();
    Node& n = nodes_.back();
    n.kind = kind;
    n.kindName = "HandBuilt";
    n.type = type;
    n.setPosition(begin, false, cfront::Range{begin, begin + text.size()});
    return n;
  }
  // The node keeps the address of d, so the Decl must live as long as the tree is used.
  Node& name(const Decl& d, std::size_t from = 0) {
    Node& n = at(Kind::Name, d.name, from);
    n.decl = &d;
    return n;
  }
  // l op r over text, the operator as the parser's tree gives it.
  Node& binary(const std::string& text, const char* op, Node& l, Node& r, Kind kind = Kind::Binary) {
    // No offset is passed here, so the first occurrence of text in the source must be the one
    // meant.
    Node& n = at(kind, text);
    // std::string::copy writes no terminating null; the limit leaves the last byte of op
    // untouched.
    std::string(op).copy(n.op, sizeof n.op - 1);
    // The order of appending is the order of the operands, left before right.
    n.append(&l);
    n.append(&r);
    return n;
  }

  std::string source;

 private:
  // A deque does not move its elements when it grows at the end, so the references handed out and
  // the child pointers stay valid. A vector would break both.
  std::deque<Node> nodes_;
};

Decl parameter(const char* name) {
  Decl d;
  d.kind = Decl::Kind::Parameter;
  d.name = name;
  d.fromMainFile = true;
  return d;
}

// ---- the operator between two operands ----

struct OperatorCase {
  const char* source;  // "L <op> R": the operands are the words L and R
  const char* op;
};

class OperatorText : public testing::TestWithParam<OperatorCase> {};

TEST_P(OperatorText, IsReadBetweenTheOperands) {
  HandTree t(GetParam().source);
  Node& l = t.at(Kind::Name, "L");
  Node& r = t.at(Kind::Name, "R");
  // The node is put together without binary, which would fill in op, so the answer has to come
  // from the source text.
  Node& n = t.at(Kind::Binary, t.source);
  n.append(&l);
  n.append(&r);
  EXPECT_EQ(cfront::operatorOf(n, t.source), GetParam().op) << t.source;
}

// Comments and newlines between the operands are skipped. In "L++ + R" the left node covers only
// L, yet the answer is the plus between the operands. PLUS and ** are not C operators, so they
// give an empty text.
INSTANTIATE_TEST_SUITE_P(Table, OperatorText,
                         testing::Values(OperatorCase{"L + R", "+"}, OperatorCase{"L*R", "*"},
                                         OperatorCase{"L <<= R", "<<="}, OperatorCase{"L /* c */ - R", "-"},
                                         OperatorCase{"L\n  != R", "!="}, OperatorCase{"L++ + R", "+"},
                                         OperatorCase{"L PLUS R", ""}, OperatorCase{"L ** R", ""}));

// The node begins at the operator and the operand at L; the blank between them is not part of the
// answer.
TEST(OperatorText, OfAUnaryOperatorIsTheTextBeforeItsOperand) {
  HandTree t("x = -- L;");
  Node& operand = t.at(Kind::Name, "L");
  Node& n = t.at(Kind::Unary, "-- L");
  n.append(&operand);
  EXPECT_EQ(cfront::operatorOf(n, t.source), "--");
}

// ---- the edit list ----

cfront::Edit edit(std::size_t begin, std::size_t end) {
  // Only the range matters to these tests, so the edit gets no pieces. Equal begin and end make an
  // insertion.
  cfront::Edit e;
  e.begin = begin;
  e.end = end;
  return e;
}

struct EditCase {
  std::size_t begin, end;
  bool refused;
};

class EditOverlap : public testing::TestWithParam<EditCase> {};

// The list holds [10, 20) and [30, 40) and an insertion at 25.
TEST_P(EditOverlap, IsRefusedWhenTheEditIsAdded) {
  std::vector<cfront::Edit> edits;
  cfront::EditList list(edits);
  list.add(edit(10, 20));
  list.add(edit(30, 40));
  list.add(edit(25, 25));
  const EditCase& c = GetParam();
  if (c.refused) {
    EXPECT_THROW(list.add(edit(c.begin, c.end)), cfront::ChainFailure) << c.begin << " " << c.end;
    // A refused edit must leave the list as it was, with its three entries.
    EXPECT_EQ(edits.size(), 3u);
  } else {
    EXPECT_NO_THROW(list.add(edit(c.begin, c.end))) << c.begin << " " << c.end;
    ASSERT_EQ(edits.size(), 4u);
    // Neighbours may touch but not overlap, and they stand in source order.
    for (std::size_t i = 1; i < edits.size(); ++i) EXPECT_LE(edits[i - 1].end, edits[i].begin);
  }
}

// Ranges are half-open, so [20, 25) fits between the first edit and the insertion, and insertions
// at 10 and 40 sit on borders. Refused are a partial overlap, a range around everything, an
// insertion inside an edit, a second insertion at 25, a range across that insertion, and a range
// inside an edit.
INSTANTIATE_TEST_SUITE_P(Table, EditOverlap,
                         testing::Values(EditCase{20, 25, false}, EditCase{0, 10, false}, EditCase{40, 40, false},
                                         EditCase{10, 10, false}, EditCase{19, 21, true}, EditCase{5, 45, true},
                                         EditCase{15, 15, true}, EditCase{25, 25, true}, EditCase{24, 26, true},
                                         EditCase{12, 18, true}));

TEST(EditList, KeepsSourceOrderWhateverTheOrderOfAdding) {
  std::vector<cfront::Edit> edits;
  cfront::EditList list(edits);
  list.add(edit(30, 40));
  // add returns the index the edit was given; 0 means it went in front of [30, 40).
  EXPECT_EQ(list.add(edit(10, 20)), 0u);
  EXPECT_EQ(list.add(edit(10, 10)), 0u);  // an insertion goes before the edit that begins there
  ASSERT_EQ(edits.size(), 3u);
  // The order is now the insertion at 10, then [10, 20), then [30, 40).
  EXPECT_EQ(edits[1].end, 20u);
  EXPECT_EQ(edits[2].begin, 30u);
}

// ---- statement rules on a hand-built function ----

// f(double x, double y) with its body's statement s, walked by the rules.
struct Walked {
  std::vector<std::string> statements;
  std::vector<std::size_t> statementOffsets;
  cfront::Function fn;
};

// Sets up by hand what the rules need: a file plan, a signature with x and y, and both of them
// registered as active. Then it applies the statement rule to s alone. A declaration other than x
// and y stays unregistered.
Walked walk(const HandTree& t, const Node& s, const Decl& x, const Decl& y) {
  Walked out;
  // The file plan is given the vectors of out, which is where the tests find the statements
  // afterwards.
  cfront::FilePlan file(t.source, out.statements, out.statementOffsets);
  cfront::Signature sig;
  sig.name = "f";
  for (const Decl* d : {&x, &y}) {
    cfront::Param p;
    p.name = d->name;
    p.kind = cfront::ParamKind::Scalar;
    p.decl = d;
    // The first x and the first y in these sources are the parameters themselves, so a plain
    // search finds their declarations.
    p.offset = t.source.find(d->name);
    sig.params.push_back(p);
  }
  sig.bodyBegin = t.source.find('{');
  sig.bodyEnd = t.source.size();
  out.fn.bodyBegin = sig.bodyBegin;
  cfront::FunctionWalk w(file, sig, out.fn);
  // The variables must be registered before the statement is walked, since the rules look names up
  // there.
  for (const cfront::Param& p : sig.params) {
    cfront::ActiveVar v;
    v.name = p.name;
    v.param = true;
    w.vars.add(p.decl, v, p.offset);
  }
  cfront::statement(w, s);
  return out;
}

// The ZEL tree of an active variable; it has the same form as the target of an assignment and as
// an operand.
std::string val(const char* name) { return std::string("[ VAL_T [ VAR_T [+ NAME_A = ") + name + " +] ] ]"; }

TEST(StatementRules, AnAssignmentOfAProductBecomesOneStatementAndOneEdit) {
  HandTree t("void f(double x, double y) { x = x * 2.0 + y; }");
  Decl x = parameter("x"), y = parameter("y");
  std::size_t body = t.source.find('{');
  Node& target = t.name(x, body);
  // Counted from the brace, the target x is at 2 and the x that is read at 6, so a search from 5
  // skips the target.
  Node& x2 = t.name(x, body + 5);
  Node& two = t.at(Kind::FloatingLiteral, "2.0");
  Node& product = t.binary("x * 2.0", "*", x2, two);
  Node& yRead = t.name(y, body);
  Node& sum = t.binary("x * 2.0 + y", "+", product, yRead);
  Node& assign = t.binary("x = x * 2.0 + y", "=", target, sum);

  Walked out = walk(t, assign, x, y);
  ASSERT_EQ(out.statements.size(), 1u);
  // The target comes first, then the value, with the product nested inside the sum as C's
  // precedence groups it.
  EXPECT_EQ(out.statements[0], "[ ASSGN_T " + val("x") + " [ ADD_T [ MUL_T " + val("x") +
                                   " [ CONST_T [+ VALUE_A = 2.0 +] ] ] " + val("y") + " ] ]");
  ASSERT_EQ(out.fn.edits.size(), 1u);
  EXPECT_EQ(out.fn.edits[0].begin, t.source.find("x = "));
  // The assignment node stops before the semicolon, but the edit takes the semicolon in as well.
  EXPECT_EQ(out.fn.edits[0].end, t.source.find(';') + 1);
  ASSERT_EQ(out.fn.edits[0].pieces.size(), 1u);
  EXPECT_EQ(out.fn.edits[0].pieces[0].kind, cfront::Piece::Kind::Block);
}

// A table of the expressions of y = e; each row builds e over the source
// "void f(double x, double y) { y = e; }" and gives its ZEL tree.
struct ExpressionCase {
  const char* expression;
  // The offset at is where the expression begins; builders search from there so that names are not
  // found in the parameter list.
  Node& (*build)(HandTree& t, const Decl& x, const Decl& y, const Decl& n, std::size_t at);
  std::string zel;
};

Node& unaryOver(HandTree& t, const char* text, const char* op, Node& operand) {
  Node& n = t.at(Kind::Unary, text);
  std::string(op).copy(n.op, sizeof n.op - 1);
  n.append(&operand);
  return n;
}

// The lambdas capture nothing, so they convert to plain function pointers and fit in a constant
// table.
const ExpressionCase kExpressions[] = {
    {"-x", [](HandTree& t, const Decl& x, const Decl&, const Decl&, std::size_t at) -> Node& {
       return unaryOver(t, "-x", "-", t.name(x, at));
     },
     "[ MINUS_T " + val("x") + " ]"},
    {"+x", [](HandTree& t, const Decl& x, const Decl&, const Decl&, std::size_t at) -> Node& {
       // A unary plus leaves no trace in the ZEL tree.
       return unaryOver(t, "+x", "+", t.name(x, at));
     },
     val("x")},
    {"x - y", [](HandTree& t, const Decl& x, const Decl& y, const Decl&, std::size_t at) -> Node& {
       // In "x - y" the y stands four characters after the x, so the search starts there.
       return t.binary("x - y", "-", t.name(x, at), t.name(y, at + 4));
     },
     "[ SUB_T " + val("x") + " " + val("y") + " ]"},
    {"(x + y) / 2.0", [](HandTree& t, const Decl& x, const Decl& y, const Decl&, std::size_t at) -> Node& {
       // Parentheses get no ZEL node of their own; the nesting of ADD_T under DIV_T keeps the
       // grouping.
       Node& paren = t.at(Kind::Paren, "(x + y)");
       paren.append(&t.binary("x + y", "+", t.name(x, at), t.name(y, at + 4)));
       return t.binary("(x + y) / 2.0", "/", paren, t.at(Kind::FloatingLiteral, "2.0"));
     },
     "[ DIV_T [ ADD_T " + val("x") + " " + val("y") + " ] [ CONST_T [+ VALUE_A = 2.0 +] ] ]"},
    {"x * n", [](HandTree& t, const Decl& x, const Decl&, const Decl& n, std::size_t at) -> Node& {
       Node& count = t.name(n, at);
       // The int n is not a double, so its name gets another type and an implicit conversion
       // around it, as in C's own tree. Being passive, it becomes a VAR_T without VAL_T.
       count.type = TypeClass::Other;
       Node& converted = t.at(Kind::Implicit, "n", at);
       converted.append(&count);
       return t.binary("x * n", "*", t.name(x, at), converted);
     },
     "[ MUL_T " + val("x") + " [ VAR_T [+ NAME_A = n +] ] ]"},
    {"2.0 * 3.5", [](HandTree& t, const Decl&, const Decl&, const Decl&, std::size_t) -> Node& {
       // No active variable occurs in this product, so its source text is kept whole in one VAR_T.
       return t.binary("2.0 * 3.5", "*", t.at(Kind::FloatingLiteral, "2.0"), t.at(Kind::FloatingLiteral, "3.5"));
     },
     "[ VAR_T [+ NAME_A = 2.0 * 3.5 +] ]"},
};

class ExpressionRules : public testing::TestWithParam<ExpressionCase> {};

TEST_P(ExpressionRules, GiveTheirZelTree) {
  const ExpressionCase& c = GetParam();
  HandTree t(std::string("void f(double x, double y, int n) { y = ") + c.expression + "; }");
  Decl x = parameter("x"), y = parameter("y");
  Decl n = parameter("n");
  std::size_t at = t.source.find("= ") + 2;
  Node& rhs = c.build(t, x, y, n, at);
  // The target y stands four characters before the expression, in "y = ".
  Node& assign = t.binary(std::string("y = ") + c.expression, "=", t.name(y, at - 4), rhs);
  // Only x and y are passed on, which is what makes n passive in the "x * n" row.
  Walked out = walk(t, assign, x, y);
  ASSERT_EQ(out.statements.size(), 1u);
  EXPECT_EQ(out.statements[0], "[ ASSGN_T " + val("y") + " " + c.zel + " ]") << c.expression;
}

INSTANTIATE_TEST_SUITE_P(Table, ExpressionRules, testing::ValuesIn(kExpressions));

// The statement y /= x is written out as y = y / x, so y appears both as target and as left
// operand.
TEST(StatementRules, ACompoundAssignmentReadsItsTarget) {
  HandTree t("void f(double x, double y) { y /= x; }");
  Decl x = parameter("x"), y = parameter("y");
  std::size_t body = t.source.find('{');
  Node& assign = t.binary("y /= x", "/=", t.name(y, body), t.name(x, body), Kind::CompoundAssign);
  Walked out = walk(t, assign, x, y);
  ASSERT_EQ(out.statements.size(), 1u);
  EXPECT_EQ(out.statements[0], "[ ASSGN_T " + val("y") + " [ DIV_T " + val("y") + " " + val("x") + " ] ]");
}

TEST(StatementRules, AnOperatorTheTextDoesNotSayIsRefusedAtTheStatement) {
  HandTree t("void f(double x, double y) { x SET y; }");
  Decl x = parameter("x"), y = parameter("y");
  std::size_t body = t.source.find('{');
  // The operator is empty in the node, and the text between the operands is the word SET, so
  // neither source gives one.
  Node& assign = t.binary("x SET y", "", t.name(x, body), t.name(y, body));
  try {
    walk(t, assign, x, y);
    FAIL() << "not refused";
  } catch (const cfront::ChainFailure& r) {
    // The offset is the start of the whole statement, not that of the word SET.
    EXPECT_EQ(r.offset, t.source.find("x SET"));
    EXPECT_EQ(r.text, "an operator on doubles written through a macro is not supported");
  }
}

TEST(StatementRules, WritingAGlobalDoubleIsRefusedAtItsName) {
  HandTree t("void f(double x, double y) { g = x; }");
  Decl x = parameter("x"), y = parameter("y");
  Decl g;
  g.kind = Decl::Kind::Variable;
  g.name = "g";
  // Linkage is what sets this variable apart from a local one; it is not among the variables that
  // walk registers either.
  g.hasLinkage = true;
  std::size_t body = t.source.find('{');
  Node& assign = t.binary("g = x", "=", t.name(g, body), t.name(x, body));
  try {
    walk(t, assign, x, y);
    FAIL() << "not refused";
  } catch (const cfront::ChainFailure& r) {
    // Searching for "g =" finds the name in the body, which is where the refusal must point.
    EXPECT_EQ(r.offset, t.source.find("g ="));
    EXPECT_EQ(r.text, "writing the global variable 'g' is not supported");
  }
}

}  // namespace
