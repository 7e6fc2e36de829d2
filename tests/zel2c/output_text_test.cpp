// OUTPUT.c's text from hand-made plans: the head, the preamble, each F_d's
// header with F's body and its edits applied, the blocks at the indentation
// of their lines, and the plans whose edits or blocks do not fit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "output_text.h"
#include "cfront/chain_failure.h"

namespace {

// Stands for the generator's blocks: shows which statement went where, and
// at which indentation.
// Each block has several lines, as a real one, so that a line break inside
// a block would show if it were taken for the line's.
class MarkedBlocks : public zel2c::BlockSource {
 public:
  // Fills texts by index, so the caller must have sized it to places. The number k counts through
  // the blocks of the whole plan and does not restart at each function, which is why g's only
  // block prints as B3. The ways back are left untouched.
  void printBlocks(const std::vector<zel2c::BlockPlace>& places, std::vector<std::string>& texts,
                   std::vector<zel2c::WayBack>&) override {
    ++calls;
    for (std::size_t k = 0; k < places.size(); ++k)
      texts[k] = "{B" + std::to_string(k) + " of " + places[k].function->name + "\n" + places[k].indent + "at '" +
                 places[k].indent + "'}";
  }
  // Lets a test see that the blocks of all functions are asked for in one batch.
  int calls = 0;
};

// Leaves kind at its default, which is what makes the piece plain text.
cfront::Piece text(const std::string& t) {
  cfront::Piece piece;
  piece.text = t;
  return piece;
}
// The statement is an index into the plan's statements, here also the number MarkedBlocks prints.
cfront::Piece blockPiece(std::size_t statement) {
  cfront::Piece piece;
  piece.kind = cfront::Piece::Kind::Block;
  piece.statement = statement;
  return piece;
}

// Where the text first appears in the source; the plan's offsets.
std::size_t at(const std::string& source, const std::string& text) { return source.find(text); }

// Replaces the half-open range [begin, end) that the statement covers. The search takes the first
// match, so the statement must be spelled in full and occur in the source.
cfront::Edit edit(const std::string& source, const std::string& statement, std::vector<cfront::Piece> pieces) {
  cfront::Edit e;
  e.begin = at(source, statement);
  e.end = e.begin + statement.size();
  e.pieces = std::move(pieces);
  return e;
}

// Covers what the copying must respect: a comment before f that is not carried over, one inside
// the body that is, a line indented by a tab, and a function whose body is on one line with its
// header.
const std::string SOURCE =
    "#include <math.h>\n"
    "\n"
    "/* f's own comment */\n"
    "double f(double x, int n)\n"
    "{\n"
    "    double y = x;  /* kept */\n"
    "    if (n > 0)\n"
    "\ty = y * x;\n"
    "    return y;\n"
    "}\n"
    "\n"
    "void g(double *a) { a[0] = 1.0; }\n";

// The valid plan that the other tests alter. The statements are numbered across both functions in
// source order: f places 0 to 2 and g places 3.
cfront::Plan twoFunctions() {
  cfront::Plan plan;
  plan.sourcePath = "dir/f.c";
  plan.source = SOURCE;
  plan.preamble = "#include <math.h>\nvoid g_d(double *a, double *d_a);";
  plan.statements = {"s0", "s1", "s2", "s3"};

  cfront::Function f;
  f.name = "f";
  f.returnsDouble = true;
  f.header = "double f_d(double x, const double *d_x, int n, double *d_return)";
  f.bodyBegin = at(SOURCE, "{\n");
  // The end is one past the closing brace, so the range holds both braces. Adding 3 to the match
  // of "; }" does the same for g.
  f.bodyEnd = at(SOURCE, "}\n") + 1;
  // One edit may mix text and blocks. The line break in this text puts the block on a line of its
  // own, yet its indentation is still that of the source line being replaced.
  f.edits.push_back(edit(SOURCE, "double y = x;", {text("double y; double d_y[ad_GRAD_MAX] = {0};\n    "), blockPiece(0)}));
  f.edits.push_back(edit(SOURCE, "y = y * x;", {blockPiece(1)}));
  f.edits.push_back(edit(SOURCE, "return y;", {text("{ double ad_r0; "), blockPiece(2), text(" return ad_r0; }")}));

  cfront::Function g;
  g.name = "g";
  g.header = "void g_d(double *a, double *d_a)";
  g.bodyBegin = at(SOURCE, "{ a[0]");
  g.bodyEnd = at(SOURCE, "; }") + 3;
  g.edits.push_back(edit(SOURCE, "a[0] = 1.0;", {blockPiece(3)}));

  plan.functions = {f, g};
  return plan;
}

// The name in the first comment comes from here, not from the plan's sourcePath, which is dir/f.c.
zel2c::OutputHead head() { return zel2c::OutputHead{"f.c", "3", "ad_adj"}; }

// g's block gets an empty indentation because its line starts with the header, not with blanks.
TEST(OutputText, HeadPreambleAndBodiesWithTheirEditsApplied) {
  MarkedBlocks blocks;
  std::string out;
  zel2c::writeOutputText(twoFunctions(), head(), blocks, out);
  EXPECT_EQ(out,
            "/* The derivative functions of f.c, written by zel2c. */\n"
            "#define ad_GRAD_MAX 3\n"
            "#include \"ad_adj.h\"\n"
            "#include <math.h>\n"
            "void g_d(double *a, double *d_a);\n"
            "\n"
            "double f_d(double x, const double *d_x, int n, double *d_return)\n"
            "{\n"
            "    double y; double d_y[ad_GRAD_MAX] = {0};\n"
            "    {B0 of f\n    at '    '}  /* kept */\n"
            "    if (n > 0)\n"
            "\t{B1 of f\n\tat '\t'}\n"
            "    { double ad_r0; {B2 of f\n    at '    '} return ad_r0; }\n"
            "}\n"
            "\n"
            "void g_d(double *a, double *d_a) { {B3 of g\nat ''} }\n");
  EXPECT_EQ(blocks.calls, 1);
}

TEST(OutputText, TextAtTheTopOfTheBodyIsAnEmptyEditAfterTheBrace) {
  cfront::Plan plan = twoFunctions();
  // Statements and placed blocks must agree in number, so dropping g also drops its statement 3.
  plan.functions.resize(1);
  plan.statements.resize(3);
  cfront::Edit top;
  // An empty range replaces nothing and so only inserts. It goes in front of the other edits
  // because they must be in order of position.
  top.begin = top.end = plan.functions[0].bodyBegin + 1;
  top.pieces = {text("\n    double x_w = x;")};
  plan.functions[0].edits.insert(plan.functions[0].edits.begin(), top);
  // Without a preamble, the blank line follows the #include directly.
  plan.preamble.clear();
  MarkedBlocks blocks;
  std::string out;
  zel2c::writeOutputText(plan, head(), blocks, out);
  EXPECT_EQ(out.substr(0, out.find("    if")),
            "/* The derivative functions of f.c, written by zel2c. */\n"
            "#define ad_GRAD_MAX 3\n"
            "#include \"ad_adj.h\"\n"
            "\n"
            "double f_d(double x, const double *d_x, int n, double *d_return)\n"
            "{\n"
            "    double x_w = x;\n"
            "    double y; double d_y[ad_GRAD_MAX] = {0};\n"
            "    {B0 of f\n    at '    '}  /* kept */\n");
}

// "  B0  B1  B2" on one line: each block's last line starts with the line's
// indentation, so the blanks between blocks are not indentation.
TEST(OutputText, BlocksSharingALineGetItsIndentation) {
  const std::string source = "void h(double *a)\n{\n  a[0] = 1.0;  a[1] = 2.0;  a[2] = 3.0;\n}\n";
  cfront::Plan plan;
  plan.source = source;
  plan.statements = {"s0", "s1", "s2"};
  cfront::Function h;
  h.name = "h";
  h.header = "void h_d(double *a, double *d_a)";
  h.bodyBegin = at(source, "{");
  h.bodyEnd = at(source, "}\n") + 1;
  h.edits = {edit(source, "a[0] = 1.0;", {blockPiece(0)}), edit(source, "a[1] = 2.0;", {blockPiece(1)}),
             edit(source, "a[2] = 3.0;", {blockPiece(2)})};
  plan.functions = {h};
  MarkedBlocks blocks;
  std::string out;
  zel2c::writeOutputText(plan, head(), blocks, out);
  // The two blanks between the statements are copied as they are, and all three blocks are given
  // the two blanks at the start of the line.
  EXPECT_EQ(out.substr(out.find("{\n")),
            "{\n  {B0 of h\n  at '  '}  {B1 of h\n  at '  '}  {B2 of h\n  at '  '}\n}\n");
}

TEST(OutputText, TheSourceNameCannotEndTheComment) {
  MarkedBlocks blocks;
  std::string out;
  zel2c::writeOutputText(twoFunctions(), zel2c::OutputHead{"a*/b\n.c", "1", "ad_adj"}, blocks, out);
  EXPECT_EQ(out.substr(0, out.find('\n')), "/* The derivative functions of a* /b?.c, written by zel2c. */");
}

// Returns the failure's text, or "(written)" if the plan was accepted, so a missing refusal shows
// up as a plain mismatch.
std::string refusal(const cfront::Plan& plan) {
  MarkedBlocks blocks;
  std::string out;
  try {
    zel2c::writeOutputText(plan, head(), blocks, out);
  } catch (const cfront::ChainFailure& error) {
    return error.text;
  }
  return "(written)";
}

TEST(OutputText, RefusesPlansWhoseEditsOrBlocksDoNotFit) {
  cfront::Plan swapped = twoFunctions();
  // f's first edit now places statement 1, though blocks must come in the order of the statements.
  std::swap(swapped.functions[0].edits[0].pieces[1], swapped.functions[0].edits[1].pieces[0]);
  EXPECT_EQ(refusal(swapped),
            "the plan of f names statement 1 where statement 0 comes next (a fault of the C front end)");

  cfront::Plan overlapping = twoFunctions();
  // The second edit starts on the last character of the first, so the two share one character.
  overlapping.functions[0].edits[1].begin = overlapping.functions[0].edits[0].end - 1;
  EXPECT_EQ(refusal(overlapping),
            "the plan of f has edits out of order, overlapping or outside the body (a fault of the C front end)");

  cfront::Plan outside = twoFunctions();
  // bodyEnd is past the closing brace, so this edit would swallow the brace, which has to stay
  // outside the edits.
  outside.functions[1].edits[0].end = outside.functions[1].bodyEnd;
  EXPECT_EQ(refusal(outside),
            "the plan of g has edits out of order, overlapping or outside the body (a fault of the C front end)");

  cfront::Plan unbraced = twoFunctions();
  // The body now starts after its brace, at the line break.
  unbraced.functions[0].bodyBegin += 1;
  EXPECT_EQ(refusal(unbraced),
            "the plan of f gives a body that is not a braced range of the source (a fault of the C front end)");

  cfront::Plan extra = twoFunctions();
  // Each statement needs a place: with s4 added there are 5 for the 4 blocks.
  extra.statements.push_back("s4");
  EXPECT_EQ(refusal(extra),
            "the plan has 5 statements but its functions place 4 blocks (a fault of the C front end)");
}

}  // namespace
