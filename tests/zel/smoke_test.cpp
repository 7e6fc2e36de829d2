/*
 * Reads an assignment tree from text after consuming its opening bracket, and writes it back with
 * version 10, which puts an extra blank before closing brackets.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "text_reader.h"

TEST(TextForm, WorkedExampleRoundTrip) {
  std::istringstream in("[ ASSGN_T [ VAR_T [+ NAME_A = y +] ] [ CONST_T [+ VALUE_A = 2.5 +] ] ]");
  std::string opening;
  ASSERT_TRUE(readWord(in, opening));
  ZEL proto;
  ZEL* tree = text2ZEL(in, proto);
  ASSERT_NE(tree, nullptr);
  std::ostringstream out;
  tree->ZEL2Text(out, 10);
  EXPECT_EQ(out.str(), "[ ASSGN_T [ VAR_T [+ NAME_A = y +]  ] [ CONST_T [+ VALUE_A = 2.5 +]  ]  ] ");
}
