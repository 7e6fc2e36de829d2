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
#include "cfront/refusal.h"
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
  explicit HandTree(std::string source) : source(std::move(source)) {}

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
  Node& name(const Decl& d, std::size_t from = 0) {
    Node& n = at(Kind::Name, d.name, from);
    n.decl = &d;
    return n;
  }
  // l op r over text, the operator as the parser's tree gives it.
  Node& binary(const std::string& text, const char* op, Node& l, Node& r, Kind kind = Kind::Binary) {
    Node& n = at(kind, text);
    std::string(op).copy(n.op, sizeof n.op - 1);
    n.append(&l);
    n.append(&r);
    return n;
  }

  std::string source;

 private:
  std::deque<Node> nodes_;
};

Decl parameter(const char* name, std::size_t offset) {
  Decl d;
  d.kind = Decl::Kind::Parameter;
  d.name = name;
  d.fromMainFile = true;
  d.offset = offset;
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
  Node& n = t.at(Kind::Binary, t.source);
  n.append(&l);
  n.append(&r);
  EXPECT_EQ(cfront::operatorOf(n, t.source), GetParam().op) << t.source;
}

INSTANTIATE_TEST_SUITE_P(Table, OperatorText,
                         testing::Values(OperatorCase{"L + R", "+"}, OperatorCase{"L*R", "*"},
                                         OperatorCase{"L <<= R", "<<="}, OperatorCase{"L /* c */ - R", "-"},
                                         OperatorCase{"L\n  != R", "!="}, OperatorCase{"L++ + R", "+"},
                                         OperatorCase{"L PLUS R", ""}, OperatorCase{"L ** R", ""}));

TEST(OperatorText, OfAUnaryOperatorIsTheTextBeforeItsOperand) {
  HandTree t("x = -- L;");
  Node& operand = t.at(Kind::Name, "L");
  Node& n = t.at(Kind::Unary, "-- L");
  n.append(&operand);
  EXPECT_EQ(cfront::operatorOf(n, t.source), "--");
}

// ---- the edit list ----

cfront::Edit edit(std::size_t begin, std::size_t end) {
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
    EXPECT_THROW(list.add(edit(c.begin, c.end)), cfront::Refusal) << c.begin << " " << c.end;
    EXPECT_EQ(edits.size(), 3u);
  } else {
    EXPECT_NO_THROW(list.add(edit(c.begin, c.end))) << c.begin << " " << c.end;
    ASSERT_EQ(edits.size(), 4u);
    for (std::size_t i = 1; i < edits.size(); ++i) EXPECT_LE(edits[i - 1].end, edits[i].begin);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, EditOverlap,
                         testing::Values(EditCase{20, 25, false}, EditCase{0, 10, false}, EditCase{40, 40, false},
                                         EditCase{10, 10, false}, EditCase{19, 21, true}, EditCase{5, 45, true},
                                         EditCase{15, 15, true}, EditCase{25, 25, true}, EditCase{24, 26, true},
                                         EditCase{12, 18, true}));

TEST(EditList, KeepsSourceOrderWhateverTheOrderOfAdding) {
  std::vector<cfront::Edit> edits;
  cfront::EditList list(edits);
  list.add(edit(30, 40));
  EXPECT_EQ(list.add(edit(10, 20)), 0u);
  EXPECT_EQ(list.add(edit(10, 10)), 0u);  // an insertion goes before the edit that begins there
  ASSERT_EQ(edits.size(), 3u);
  EXPECT_EQ(edits[1].end, 20u);
  EXPECT_EQ(edits[2].begin, 30u);
}

// ---- statement rules on a hand-built function ----

// f(double x, double y) with its body's statement s, walked by the rules.
struct Walked {
  std::vector<std::string> statements;
  cfront::Function fn;
};

Walked walk(const HandTree& t, const Node& s, const Decl& x, const Decl& y) {
  Walked out;
  cfront::FilePlan file(t.source, out.statements);
  cfront::Signature sig;
  sig.name = "f";
  for (const Decl* d : {&x, &y}) {
    cfront::Param p;
    p.name = d->name;
    p.kind = cfront::ParamKind::Scalar;
    p.decl = d;
    p.offset = d->offset;
    sig.params.push_back(p);
  }
  sig.bodyBegin = t.source.find('{');
  sig.bodyEnd = t.source.size();
  out.fn.bodyBegin = sig.bodyBegin;
  cfront::FunctionWalk w(file, sig, out.fn);
  for (const cfront::Param& p : sig.params) {
    cfront::ActiveVar v;
    v.name = p.name;
    v.param = true;
    w.vars.add(p.decl, v, p.offset);
  }
  cfront::statement(w, s);
  return out;
}

std::string val(const char* name) { return std::string("[ VAL_T [ VAR_T [+ NAME_A = ") + name + " +] ] ]"; }

TEST(StatementRules, AnAssignmentOfAProductBecomesOneStatementAndOneEdit) {
  HandTree t("void f(double x, double y) { x = x * 2.0 + y; }");
  Decl x = parameter("x", t.source.find("x,")), y = parameter("y", t.source.find("y)"));
  std::size_t body = t.source.find('{');
  Node& target = t.name(x, body);
  Node& x2 = t.name(x, body + 5);
  Node& two = t.at(Kind::FloatingLiteral, "2.0");
  Node& product = t.binary("x * 2.0", "*", x2, two);
  Node& yRead = t.name(y, body);
  Node& sum = t.binary("x * 2.0 + y", "+", product, yRead);
  Node& assign = t.binary("x = x * 2.0 + y", "=", target, sum);

  Walked out = walk(t, assign, x, y);
  ASSERT_EQ(out.statements.size(), 1u);
  EXPECT_EQ(out.statements[0], "[ ASSGN_T " + val("x") + " [ ADD_T [ MUL_T " + val("x") +
                                   " [ CONST_T [+ VALUE_A = 2.0 +] ] ] " + val("y") + " ] ]");
  ASSERT_EQ(out.fn.edits.size(), 1u);
  EXPECT_EQ(out.fn.edits[0].begin, t.source.find("x = "));
  EXPECT_EQ(out.fn.edits[0].end, t.source.find(';') + 1);
  ASSERT_EQ(out.fn.edits[0].pieces.size(), 1u);
  EXPECT_EQ(out.fn.edits[0].pieces[0].kind, cfront::Piece::Kind::Block);
}

TEST(StatementRules, ACompoundAssignmentReadsItsTarget) {
  HandTree t("void f(double x, double y) { y /= x; }");
  Decl x = parameter("x", t.source.find("x,")), y = parameter("y", t.source.find("y)"));
  std::size_t body = t.source.find('{');
  Node& assign = t.binary("y /= x", "/=", t.name(y, body), t.name(x, body), Kind::CompoundAssign);
  Walked out = walk(t, assign, x, y);
  ASSERT_EQ(out.statements.size(), 1u);
  EXPECT_EQ(out.statements[0], "[ ASSGN_T " + val("y") + " [ DIV_T " + val("y") + " " + val("x") + " ] ]");
}

TEST(StatementRules, AnOperatorTheTextDoesNotSayIsRefusedAtTheStatement) {
  HandTree t("void f(double x, double y) { x SET y; }");
  Decl x = parameter("x", t.source.find("x,")), y = parameter("y", t.source.find("y)"));
  std::size_t body = t.source.find('{');
  Node& assign = t.binary("x SET y", "", t.name(x, body), t.name(y, body));
  try {
    walk(t, assign, x, y);
    FAIL() << "not refused";
  } catch (const cfront::Refusal& r) {
    EXPECT_EQ(r.offset, t.source.find("x SET"));
    EXPECT_EQ(r.text, "an operator on doubles written through a macro is not supported");
  }
}

TEST(StatementRules, WritingAGlobalDoubleIsRefusedAtItsName) {
  HandTree t("void f(double x, double y) { g = x; }");
  Decl x = parameter("x", t.source.find("x,")), y = parameter("y", t.source.find("y)"));
  Decl g;
  g.kind = Decl::Kind::Variable;
  g.name = "g";
  g.hasLinkage = true;
  std::size_t body = t.source.find('{');
  Node& assign = t.binary("g = x", "=", t.name(g, body), t.name(x, body));
  try {
    walk(t, assign, x, y);
    FAIL() << "not refused";
  } catch (const cfront::Refusal& r) {
    EXPECT_EQ(r.offset, t.source.find("g ="));
    EXPECT_EQ(r.text, "writing the global variable 'g' is not supported");
  }
}

}  // namespace
