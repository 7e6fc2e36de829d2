// The simplification pass over the sweep's own block against the plain pass.
//
// When a block is to be simplified, the generator does not write it out
// first: the adjoint statements reach the pass one at a time, and statements
// the pass can tell are dead are never kept. Whatever it leaves out, the
// result must be the block the plain pass makes of the whole block as it
// comes out without simplification. Here both are made for random
// statements and for hand-written ones whose names meet the generator's own
// temporaries, and compared as text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "adjoint.h"
#include <zel/support/arena.h>
#include "block_evaluator.h"
#include "hand_trees.h"
#include "statement_generator.h"

namespace numeric {
namespace {

using zelcheck::readAllTrees;
using zelcheck::treeText;

ZEL* onlyTree(const std::string& text) {
  std::vector<ZEL*> trees = readAllTrees(text);
  EXPECT_EQ(trees.size(), 1u) << text;
  return trees.empty() ? nullptr : trees[0];
}

void setOptions(Adjoint& adjoint, bool inlineForm) {
  if (inlineForm) adjoint.setBinding(GRAD_INLINE, "yes");
}

std::string textOrNull(ZEL* tree) {
  if (!tree) return "(no block)";
  std::string text = treeText(tree);
  tree->tfree();
  return text;
}

// The generator's block, simplified as it is made, in a statement arena as
// the streaming run makes it: there a block freed too early is soon taken
// again by other nodes.
std::string simplifiedBlock(const std::string& statement, bool inlineForm, const BlockThresholds& thresholds) {
  Adjoint generator;
  setOptions(generator, inlineForm);
  generator.options.thresholds = thresholds;
  generator.prepare();
  zel::StatementArena arena;
  return textOrNull(generator.reverseStatement(onlyTree(statement)));
}

// The block without simplification, then the plain pass over all of it.
std::string passOverWholeBlock(const std::string& statement, bool inlineForm) {
  Adjoint plain;
  setOptions(plain, inlineForm);
  plain.setBinding(GRAD_NO_OPTIMIZE, "1");
  ZEL* block = plain.process(onlyTree(statement));
  if (!block) return textOrNull(nullptr);
  block->removeAttr(VARS_A);
  Adjoint pass;
  setOptions(pass, inlineForm);
  pass.prepare();
  PCCTS_AST* cursor = block;
  PCCTS_AST* out = nullptr;
  pass.stmt_list2(&cursor, &out);
  block->tfree();
  if (out) {
    ZELString vars;
    if (pass.buildVarList(vars) > 0) static_cast<ZEL*>(out)->addAttr(VARS_A, vars.text());
  }
  return textOrNull(static_cast<ZEL*>(out));
}

// The thresholds apply to the generator's block only; the plain pass
// keeps everything by name.
void expectSameBlocks(const std::vector<std::string>& statements, const BlockThresholds& thresholds = {}) {
  for (bool inlineForm : {false, true}) {
    int failures = 0;
    for (const std::string& s : statements) {
      std::string made = simplifiedBlock(s, inlineForm, thresholds);
      std::string reference = passOverWholeBlock(s, inlineForm);
      if (made != reference && failures++ < 3)
        ADD_FAILURE() << (inlineForm ? "inline" : "call") << " form of " << s << "\n  made:      " << made
                      << "\n  reference: " << reference;
    }
    EXPECT_EQ(failures, 0) << failures << " of " << statements.size() << " statements differ";
  }
}

// Copies (y = x) and intrinsics get no simplification; every other
// assignment does.
bool isSimplified(const std::string& statement) {
  ZEL* tree = onlyTree(statement);
  bool simplified = tree && tree->type() == ASSGN_T && tree->d() && tree->d()->r() &&
                    !(tree->d()->type() == VAL_T && tree->d()->r()->type() == VAL_T);
  if (tree) tree->tfree();
  return simplified;
}

std::vector<std::string> randomSimplifiedStatements(size_t count) {
  StatementGenerator generator(20261218, 3);
  std::vector<std::string> statements;
  while (statements.size() < count) {
    std::string text = generator.next().text;
    if (isSimplified(text)) statements.push_back(text);
  }
  return statements;
}

// Thresholds low enough that blocks of a few temporaries are kept as large
// ones are: by number in the tables, the later adjoint statements without
// their temporaries' nodes.
const BlockThresholds LOW = {2, 6};

TEST(PassOverTheSweepsBlock, AgreesWithThePlainPassOnRandomStatements) {
  expectSameBlocks(randomSimplifiedStatements(2000));
}

TEST(PassOverTheSweepsBlock, AgreesOnRandomStatementsKeptAsLargeBlocks) {
  expectSameBlocks(randomSimplifiedStatements(2000), LOW);
}

// Input trees may hold temporaries (any node that is no operator or value
// counts as a constant), and the assigned variable may carry a temporary's
// name: the pass must treat them as it treats the generator's own.
TEST(PassOverTheSweepsBlock, AgreesWhereInputNamesMeetTheTemporaries) {
  expectSameBlocks({
      assign(val("y"), op("MUL_T", loc("!!adj_1"), val("x"))),
      assign(val("y"), op("MUL_T", val("x"), loc("!!adj_2"))),
      assign(val("y"), op("ADD_T", op("MUL_T", loc("!!adj_1"), cst("1.0")), op("MUL_T", val("x"), val("z")))),
      assign(val("y"), op("MUL_T", op("MUL_T", loc("!!adj_3"), cst("1.0")), op("MUL_T", loc("!!adj_1"), val("z")))),
      assign(val("y"), op("MUL_T", val("!!adj_1"), op("ADD_T", val("x"), val("!!adj_1")))),
      assign(val("!!adj_1"), op("MUL_T", val("x"), op("ADD_T", val("z"), loc("!!adj_1")))),
      assign(val("!!adj_0"), op("MUL_T", loc("!!adj_0"), val("x"))),
      assign(val("y"), loc("!!adj_0")),
      assign(val("y"), op("MUL_T", loc("!!loc_0"), op("MUL_T", val("x"), loc("!!loc_1")))),
      assign(val("y"), op("MUL_T", deriv("x"), op("ADD_T", val("x"), val("y")))),
      assign(val("y"), op("DIV_T", op("MUL_T", val("y"), val("y")), op("SUB_T", val("x"), loc("!!adj_01")))),
      assign(val("y"), op("MINUS_T", op("MUL_T", loc("!!adj_2"), loc("!!adj_2")))),
  });
}

// Past a few thousand adjoint statements and temporaries the sweep, the
// pass and the renaming keep numbers rather than names: sums of products
// large enough for that, with temporaries' names among the operands and
// as the assigned variable.
std::string largeSum(const std::string& first) {
  std::string sum = first;
  for (int i = 0; i < 3000; ++i) {
    std::string term = i % 7 == 0 ? op("MUL_T", val("x" + std::to_string(i % 50)), val("z"))
                     : i % 7 == 1 ? op("DIV_T", val("z"), op("SUB_T", val("y"), cst("2.0")))
                     : i % 7 == 2 ? op("MUL_T", val("!!adj_" + std::to_string(4000 + i)), val("x"))
                                  : op("MUL_T", val("x" + std::to_string(i % 50)), cst(i % 2 ? "1.0" : "-1.0"));
    sum = op("ADD_T", sum, term);
  }
  return sum;
}

TEST(PassOverTheSweepsBlock, AgreesOnBlocksOfManyThousandTemporaries) {
  expectSameBlocks({
      assign(val("y"), largeSum(op("MUL_T", loc("!!adj_4100"), val("x")))),
      assign(val("!!loc_7"), largeSum(op("MUL_T", loc("!!loc_5"), loc("!!adj_5000")))),
      assign(val("!!adj_4500"), largeSum(op("MUL_T", loc("!!adj_4500"), val("!!adj_4501")))),
  });
}

// A left-nested sum of products name_k * x, k = 1..terms. The sweep numbers
// its "adj" temporaries in a fixed order: the sums' first, from the
// outermost in (1 .. terms-1), then those of the first product's operands
// (terms, terms+1), then for each further product k its own one and those of
// its two operands, so that the temporary of x in product k >= 2 is
// !!adj_(terms + 3k - 2).
std::string sumOfProducts(int terms, std::string (*name)(int terms, int k)) {
  std::string sum = op("MUL_T", val(name(terms, 1)), val("x"));
  for (int k = 2; k <= terms; ++k) sum = op("ADD_T", sum, op("MUL_T", val(name(terms, k)), val("x")));
  return sum;
}

// The adjoint statement of x's temporary in product k reads the product's
// first operand: named like that temporary itself, its copy value reads the
// variable the statement defines.
std::string ownTemporary(int terms, int k) { return "!!adj_" + std::to_string(terms + 3 * k - 2); }

// A block kept as a large one where the adjoint statement of each x
// temporary is the copy of an input value named like it. Such a copy is
// noted among the readers of that name, as it read a temporary still to be
// assigned when it was entered; it must keep its chain, which the statement's
// own assignment to one of those names then reaches.
TEST(PassOverTheSweepsBlock, AgreesWhereCopiesReadTheNamesTheyDefine) {
  for (int terms : {4, 12}) {
    SCOPED_TRACE(terms);
    expectSameBlocks(
        {
            assign(val(ownTemporary(terms, terms / 2)), sumOfProducts(terms, ownTemporary)),
            assign(val(ownTemporary(terms, terms)), sumOfProducts(terms, ownTemporary)),
            assign(val("y"), sumOfProducts(terms, ownTemporary)),
        },
        LOW);
  }
}

// The same at the default thresholds, with a thousand products.
TEST(PassOverTheSweepsBlock, AgreesWhereCopiesReadTheNamesTheyDefineInAThousandProducts) {
  const int terms = 1000;
  expectSameBlocks({assign(val(ownTemporary(terms, 500)), sumOfProducts(terms, ownTemporary))});
}

// Names with a leading zero are no temporaries' numbers: in a block large
// enough for numbered slots, !!adj_01 is not !!adj_1.
std::string leadingZero(int, int k) {
  return k % 3 == 0 ? "!!adj_0" + std::to_string(1 + k % 9) : "x" + std::to_string(k % 20);
}

TEST(PassOverTheSweepsBlock, AgreesOnInputTemporariesWithLeadingZerosInALargeBlock) {
  const int terms = 30;
  std::string locals;  // read as LOC_T nodes too, and assigned
  for (int d = 1; d <= 9; ++d) locals = op("ADD_T", locals.empty() ? loc("!!adj_01") : locals,
                                           op("MUL_T", loc("!!adj_0" + std::to_string(d)), val("z")));
  expectSameBlocks(
      {
          assign(val("y"), sumOfProducts(terms, leadingZero)),
          assign(val("y"), op("ADD_T", sumOfProducts(terms, leadingZero), locals)),
          assign(val("!!adj_05"), op("ADD_T", locals, sumOfProducts(terms, leadingZero))),
          assign(val("!!adj_1"), op("MUL_T", sumOfProducts(terms, leadingZero), loc("!!adj_01"))),
      },
      LOW);
}

}  // namespace
}  // namespace numeric
