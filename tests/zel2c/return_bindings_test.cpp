// What zel2c takes from the return bindings, and the bindings it refuses.
#include <gtest/gtest.h>

#include <string>

#include "return_bindings.h"
#include "tree_text.h"
#include "cfront/chain_failure.h"

namespace {

using zel2ctest::treeOf;

// The return bindings the generator writes for c2zel's statements, with
// the items given in place of the defaults.
std::string bindingsText(const std::string& chain = "[+ AD_C_PLAN_KEY = 0123456789abcdef +]",
                         const std::string& gradMax = "[+ AD_CONST_ad_GRAD_MAX = typename=0type default=3 +]",
                         const std::string& more = "") {
  // The three arguments allow a test to replace or drop the key and the gradient's length, and to
  // append bindings at the end. Passing "" for one of the first two leaves that binding out.
  return "[ BIND_T [+ GRAD_MAX = 3 +] " + chain +
         " [+ AD_TYPE_0type = scope=global  type=integer  shape=scalar +] " + gradMax +
         " [+ AD_TYPE_i = scope=local  type=integer  shape=scalar +]"
         " [+ AD_TYPE_adj = scope=local  type=float  shape=scalar +]"
         " [+ AD_TYPE_loc = scope=local  type=float  shape=scalar +]"
         " [+ AD_TYPE_1type = scope=global  type=float  shape=array,1 +] [+ AD_DERIV_adj = typename=1type +]"
         " [+ AD_HEADER = ad_adj +] [+ AD_INIT_FUNC = ad_AD_AdjointInit +] " +
         more + " ]";
}

// Gives the failure's text, or "(read)" when the bindings were accepted, so one comparison checks
// both that they are refused and why.
std::string refusal(const std::string& text) {
  try {
    zel2c::readReturnBindings(*treeOf(text));
  } catch (const cfront::ChainFailure& error) {
    return error.text;
  }
  return "(read)";
}

TEST(ReturnBindings, ReadsWhatTheChainAndTheGeneratorPassOn) {
  zel2c::ReturnBindings b = zel2c::readReturnBindings(*treeOf(bindingsText()));
  EXPECT_EQ(b.planKey, "0123456789abcdef");
  EXPECT_EQ(b.gradMax, "3");
  EXPECT_EQ(b.header, "ad_adj");
  // Only the local scalar types: the global ones are not temporaries.
  EXPECT_EQ(b.temporaryTypes,
            (std::map<std::string, std::string>{{"adj", "double"}, {"i", "int"}, {"loc", "double"}}));
  // adj is here because of its AD_DERIV_ binding. It is among the temporaries as well, since it
  // also has a local scalar type.
  EXPECT_EQ(b.derivativeObjects, (std::set<std::string>{"adj"}));
}

TEST(ReturnBindings, NoHeaderBinding) {
  std::string text = bindingsText();
  // The 24 is the length of the binding's text, so exactly that binding is cut out.
  text.replace(text.find("[+ AD_HEADER = ad_adj +]"), 24, "");
  zel2c::ReturnBindings b = zel2c::readReturnBindings(*treeOf(text));
  // The name read without a binding is the same one the default bindings give.
  EXPECT_EQ(b.header, "ad_adj");
}

TEST(ReturnBindings, RefusesWhatItCannotUse) {
  // The key is checked first: another binding stands in its place, and the refusal names the
  // missing key.
  EXPECT_EQ(refusal(bindingsText("[+ GRAD_INLINE = yes +]")),
            "no AD_C_PLAN_KEY binding (the key of c2zel's plan): GENERATED must be the generator's "
            "output for the statements c2zel wrote");
  EXPECT_EQ(refusal(bindingsText("[+ AD_C_PLAN_KEY = 00 +]", "")),
            "no AD_CONST_ad_GRAD_MAX binding (the length of a gradient): GENERATED must be the generator's output "
            "for the statements c2zel wrote");
  // In turn: no default, zero, a negative number, digits followed by a letter, and a number of ten
  // digits, which is refused although it would fit in a 32-bit int.
  for (const char* value : {"typename=0type", "typename=0type default=0", "typename=0type default=-2",
                            "typename=0type default=3x", "typename=0type default=1234567890"})
    EXPECT_EQ(refusal(bindingsText("[+ AD_C_PLAN_KEY = 00 +]", std::string("[+ AD_CONST_ad_GRAD_MAX = ") + value + " +]")),
              std::string("AD_CONST_ad_GRAD_MAX = '") + value +
                  "' gives ad_GRAD_MAX no positive integer default (the binding GRAD_MAX)");
  // A local scalar type becomes the C type of a temporary, and only float (double) and integer
  // (int) have one.
  EXPECT_EQ(refusal(bindingsText("[+ AD_C_PLAN_KEY = 00 +]", "[+ AD_CONST_ad_GRAD_MAX = typename=0type default=1 +]",
                                 "[+ AD_TYPE_cplx = scope=local  type=complex  shape=scalar +]")),
            "AD_TYPE_cplx declares the type 'complex', which zel2c cannot give a C type (float or integer)");
  // The name is written between quotes in an #include line, where a quote inside it would end the
  // name early.
  EXPECT_EQ(refusal(bindingsText("[+ AD_C_PLAN_KEY = 00 +]", "[+ AD_CONST_ad_GRAD_MAX = typename=0type default=1 +]",
                                 "[+ AD_HEADER = ad\"adj +]")),
            "AD_HEADER = 'ad\"adj' is not a plain header name");
}

}  // namespace
