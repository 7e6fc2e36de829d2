// Unit tests of the plan (cfront::makePlan): the headers of the derivative
// functions, the edits of their bodies (shown with each block as <<k>>),
// the names of active values, the derivative prefix, the preamble, and that
// the same file gives the same plan every time. The expected texts are
// worked out by hand from the rules the plan follows.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cfront/make_plan.h"
#include "plan_of.h"

namespace {

// The body of F_d with its edits applied, blocks shown as <<k>>.
std::string body(const cfront::Plan& plan, const cfront::Function& f) {
  // The range from bodyBegin to bodyEnd takes in both braces, which is why the expected texts
  // start with "{" and end with "}". The text is rebuilt left to right: what lies between two
  // edits is copied from plan.source, and what an edit covers is replaced by its pieces.
  std::string out;
  // The offset in plan.source up to which the body has been written out. Edits hold offsets into
  // the whole source, not into the body, so this starts at bodyBegin and not at 0.
  std::size_t at = f.bodyBegin;
  for (const cfront::Edit& e : f.edits) {
    // Edits must come sorted and must not overlap. The difference e.begin - at below is unsigned,
    // so an edit that began before the end of the last one would wrap to a huge count and copy the
    // rest of the source.
    EXPECT_LE(at, e.begin);
    // An edit with begin equal to end is an insertion: it drops no source text. The copy of a
    // written parameter's derivative just after the opening brace is one.
    EXPECT_LE(e.begin, e.end);
    out += plan.source.substr(at, e.begin - at);
    // A text piece goes in as it stands, while a block is shown by its index in plan.statements.
    // That index runs over the whole plan and not over one function, so the second function of a
    // source can start with <<2>>.
    for (const cfront::Piece& p : e.pieces)
      out += p.kind == cfront::Piece::Kind::Text ? p.text : "<<" + std::to_string(p.statement) + ">>";
    // Continue after the text the edit replaced, so that the user's own version of it does not
    // show up beside the new one.
    at = e.end;
  }
  // What follows the last edit, at least the closing brace, comes straight from the source. With
  // no edits at all this returns the body as written.
  return out + plan.source.substr(at, f.bodyEnd - at);
}

// The base case, with one statement of each simple kind. An initialiser is split from its
// declaration, a compound assignment becomes a plain one, and a return goes through a variable of
// its own, so three C statements give the blocks 0, 1 and 2.
TEST(Plan, StraightLineCode) {
  Planned p = planOf("double f(double x, double y)\n{\n    double z = x * y;\n    z -= y / 2.0;\n    return z;\n}\n");
  ASSERT_TRUE(p.ok) << p.errors;
  ASSERT_EQ(p.plan.functions.size(), 1u);
  const cfront::Function& f = p.plan.functions[0];
  EXPECT_EQ(f.name, "f");
  EXPECT_TRUE(f.returnsDouble);
  // Each double parameter is followed at once by a read-only pointer to its derivatives, and the
  // derivatives of the result go out through a last parameter. A caller's argument list has to
  // keep this order.
  EXPECT_EQ(f.header, "double f_d(double x, const double *d_x, double y, const double *d_y, double *d_return)");
  // The array d_z has no "= {0}" because block 0 assigns z straight after it. The declaration
  // without an initialiser in DerivativesNothingUsesAreVoided gets the zeroes. The braces around
  // the return give ad_r0 a scope of its own.
  EXPECT_EQ(body(p.plan, f),
            "{\n    double z; double d_z[ad_GRAD_MAX]; <<0>>\n    <<1>>\n"
            "    { double ad_r0; <<2>> return ad_r0; }\n}");
  ASSERT_EQ(p.plan.statements.size(), 3u);
  // "z -= y / 2.0" is written out as z = z - y / 2.0: the target z appears again as the first
  // operand of SUB_T. With z = 6 and y = 4 both forms give 4.
  EXPECT_EQ(p.plan.statements[1],
            "[ ASSGN_T [ VAL_T [ VAR_T [+ NAME_A = z +] ] ] [ SUB_T [ VAL_T [ VAR_T [+ NAME_A = z +] ] ] [ DIV_T [ VAL_T "
            "[ VAR_T [+ NAME_A = y +] ] ] [ CONST_T [+ VALUE_A = 2.0 +] ] ] ] ]");
  // The result variable has no derivative array of its own. Its name maps to the parameter
  // d_return, so the block of the return writes the derivatives directly where the caller wants
  // them.
  EXPECT_EQ(f.names.at("ad_r0").deriv, "d_return");
  EXPECT_EQ(f.names.at("z").deriv, "d_z");
  // One entry per distinct active name, however often it is read: z occurs in all three statements
  // and counts once.
  EXPECT_EQ(f.names.size(), 4u);  // ad_r0, x, y, z
}

// Since x is assigned, its derivatives must change too, but the caller's array is const. The
// parameter is therefore renamed ad_seed_x and d_x becomes a local array that the blocks may
// write. The int n has no derivative in the header.
TEST(Plan, WrittenScalarParameterGetsASeedAndAWritableCopy) {
  Planned p = planOf("double relax(double x, int n)\n{\n    x = x * 0.5;\n    return x + n;\n}\n");
  ASSERT_TRUE(p.ok) << p.errors;
  const cfront::Function& f = p.plan.functions[0];
  EXPECT_EQ(f.header, "double relax_d(double x, const double *ad_seed_x, int n, double *d_return)");
  // The copy has to stand before block 0, which reads d_x to scale it by 0.5. In the return, n
  // takes part as a passive value and needs nothing of its own.
  EXPECT_EQ(body(p.plan, f),
            "{ double d_x[ad_GRAD_MAX]; ad_adj_axpy_copy(d_x, ad_seed_x);\n    <<0>>\n"
            "    { double ad_r0; <<1>> return ad_r0; }\n}");
  // The copy is a pure insertion right after the opening brace: begin and end are both bodyBegin +
  // 1, so no character of the user's body is replaced.
  EXPECT_EQ(f.edits[0].begin, f.bodyBegin + 1);
  EXPECT_EQ(f.edits[0].end, f.bodyBegin + 1);
}

// Both returns give constants and the comparison reads values only, so nothing reads d_x, d_a or
// d_unused. The casts to void keep a compiler from warning about them, and stand after the
// declaration so that they do not come before it.
TEST(Plan, DerivativesNothingUsesAreVoided) {
  Planned p = planOf(
      "double pick(double x, const double *a, int n)\n{\n    double unused;\n    if (x > a[n])\n        return 1.0;\n"
      "    return 2.0;\n}\n");
  ASSERT_TRUE(p.ok) << p.errors;
  const cfront::Function& f = p.plan.functions[0];
  EXPECT_EQ(f.header, "double pick_d(double x, const double *d_x, const double *a, const double *d_a, int n, double *d_return)");
  // The if keeps its text, since a condition needs values and no derivatives. Its return is
  // wrapped in braces and so stays the single statement the if governs. The two returns get
  // different names, ad_r0 and ad_r1.
  EXPECT_EQ(body(p.plan, f),
            "{\n    double unused; double d_unused[ad_GRAD_MAX] = {0}; (void) d_x; (void) d_a; (void) d_unused;\n"
            "    if (x > a[n])\n        { double ad_r0; <<0>> return ad_r0; }\n"
            "    { double ad_r1; <<1>> return ad_r1; }\n}");
}

// An element is known by its text, with each run of blanks made one space and comments dropped.
// Blanks are not added or removed beyond that, so a[i + 1] and a[i+1] are two names for one
// element, with derivative addresses that come to the same place.
TEST(Plan, ElementNamesCollapseBlanksAndDropComments) {
  Planned p = planOf(
      "void f(double *a, int i)\n{\n    a[i  +\n 1 /* next */] = *a * a[0] + a[i+1];\n}\n");
  ASSERT_TRUE(p.ok) << p.errors;
  const cfront::Function& f = p.plan.functions[0];
  // Four elements are written but three names result, because *a is named a[0] and so shares the
  // entry of the a[0] next to it.
  ASSERT_EQ(f.names.size(), 3u);
  EXPECT_EQ(f.names.at("a[i + 1]").value, "a[i + 1]");
  // Element i owns ad_GRAD_MAX consecutive doubles starting at i * ad_GRAD_MAX. The index needs
  // its parentheses: with i = 2 and ad_GRAD_MAX = 4, (i + 1) * 4 is 12, whereas i + 1 * 4 would be
  // 6, in the middle of another element's derivatives.
  EXPECT_EQ(f.names.at("a[i + 1]").deriv, "(d_a + (i + 1) * ad_GRAD_MAX)");
  // For the index 0 the offset is left out altogether.
  EXPECT_EQ(f.names.at("a[0]").deriv, "d_a");
  EXPECT_EQ(f.names.at("a[i+1]").deriv, "(d_a + (i+1) * ad_GRAD_MAX)");
  EXPECT_EQ(p.plan.statements[0],
            "[ ASSGN_T [ VAL_T [ VAR_T [+ NAME_A = a[i + 1] +] ] ] [ ADD_T [ MUL_T [ VAL_T [ VAR_T [+ NAME_A = a[0] +] ] ] "
            "[ VAL_T [ VAR_T [+ NAME_A = a[0] +] ] ] ] [ VAL_T [ VAR_T [+ NAME_A = a[i+1] +] ] ] ] ]");
}

// The three spellings of an array parameter, a[], b[4] and *restrict c, all come out as plain
// pointers, each followed by its derivative pointer. The bound and the restrict are dropped; the
// const is kept and carried over to d_b.
TEST(Plan, ArrayParametersAndLocalArrays) {
  Planned p = planOf(
      "void k(double a[], const double b[4], double *restrict c, int n)\n{\n    double t[3];\n"
      "    t[n] = b[n];\n    a[n] = t[n] * c[n];\n}\n");
  ASSERT_TRUE(p.ok) << p.errors;
  const cfront::Function& f = p.plan.functions[0];
  EXPECT_EQ(f.header, "void k_d(double *a, double *d_a, const double *b, const double *d_b, double *c, double *d_c, int n)");
  // The local array keeps its declaration and gets a derivative object of 3 * ad_GRAD_MAX doubles,
  // one row for each element. It is taken with ad_adj_local and must be given back with
  // ad_adj_local_free, here at the end of the body.
  EXPECT_EQ(body(p.plan, f),
            "{\n    double t[3]; double ad_stack_t[AD_ADJ_ON_STACK(3 * ad_GRAD_MAX)] = {0}; double *d_t = "
            "ad_adj_local(ad_stack_t, 3 * ad_GRAD_MAX);\n    <<0>>\n    <<1>>\n    ad_adj_local_free(d_t, ad_stack_t);\n}");
  // An index that is a single name needs no parentheses, unlike the sum i + 1 in the test of
  // element names.
  EXPECT_EQ(f.names.at("t[n]").deriv, "(d_t + n * ad_GRAD_MAX)");
}

// Every way out of a function with a local array of its outermost block
// frees the array's derivative object: a return that is a statement of
// its own gets braces with the free, so that an if's branch stays one
// statement; a return of a double frees it after the result is computed;
// the body's end frees it unless a return ends the body.
TEST(Plan, EveryWayOutFreesTheLocalArrays) {
  // Two functions for the two ways to end: k has an early return and also runs off its end, g ends
  // in a return of a double. Between them they need the free at a return, after a result, and at
  // the closing brace.
  Planned p = planOf(
      "void k(double *a, int n)\n{\n    double t[2];\n    if (n < 0)\n        return;\n    t[0] = a[0];\n"
      "    a[1] = t[0];\n}\ndouble g(double x)\n{\n    double t[2];\n    t[0] = x;\n    return t[0];\n}\n");
  ASSERT_TRUE(p.ok) << p.errors;
  // The free stands twice in the text, but one run passes just one of them: with n < 0 the first
  // and its return, otherwise the one at the end.
  EXPECT_EQ(body(p.plan, p.plan.functions[0]),
            "{\n    double t[2]; double ad_stack_t[AD_ADJ_ON_STACK(2 * ad_GRAD_MAX)] = {0}; double *d_t = "
            "ad_adj_local(ad_stack_t, 2 * ad_GRAD_MAX);\n    if (n < 0)\n        { ad_adj_local_free(d_t, ad_stack_t); "
            "return; }\n    <<0>>\n    <<1>>\n    ad_adj_local_free(d_t, ad_stack_t);\n}");
  // Block 3 reads t[0] and its derivatives in d_t, so the free must come after it and before the
  // return. Nothing follows the return, hence no second free at the brace. The numbers go on from
  // k, whose blocks were 0 and 1.
  EXPECT_EQ(body(p.plan, p.plan.functions[1]),
            "{\n    double t[2]; double ad_stack_t[AD_ADJ_ON_STACK(2 * ad_GRAD_MAX)] = {0}; double *d_t = "
            "ad_adj_local(ad_stack_t, 2 * ad_GRAD_MAX);\n    <<2>>\n    { double ad_r0; <<3>> "
            "ad_adj_local_free(d_t, ad_stack_t); return ad_r0; }\n}");
}

// A local array's bound stays as the user wrote it, so F_d follows a macro
// that a header changes; its derivative object's length is parenthesised
// unless it is a number. In the outermost block the object has a stack
// part and is freed at the end; in an inner block it is an array.
TEST(Plan, LocalArrayBoundsKeepTheUsersText) {
  // One declaration, the text that must replace it, and the text that must stand before the
  // closing brace. The function around it is the same for each case.
  struct Case {
    const char* declaration;
    const char* expected;
    const char* frees;
  };
  // N is defined as 2 + 1 with no parentheses, which shows why the length is written (N) *
  // ad_GRAD_MAX. With ad_GRAD_MAX = 8 that is 24, while N * ad_GRAD_MAX would expand to 2 + 1 * 8
  // = 10. The array t[] takes its bound 2 from its initialiser list. The unused u is voided, yet
  // still freed after t.
  const Case cases[] = {
      {"double t[N];",
       "double t[N]; double ad_stack_t[AD_ADJ_ON_STACK((N) * ad_GRAD_MAX)] = {0}; double *d_t = "
       "ad_adj_local(ad_stack_t, (N) * ad_GRAD_MAX);",
       "ad_adj_local_free(d_t, ad_stack_t);"},
      {"double t[2 * N /* rows */];",
       "double t[2 * N]; double ad_stack_t[AD_ADJ_ON_STACK((2 * N) * ad_GRAD_MAX)] = {0}; double *d_t = "
       "ad_adj_local(ad_stack_t, (2 * N) * ad_GRAD_MAX);",
       "ad_adj_local_free(d_t, ad_stack_t);"},
      {"double t [ 4 ];",
       "double t[4]; double ad_stack_t[AD_ADJ_ON_STACK(4 * ad_GRAD_MAX)] = {0}; double *d_t = "
       "ad_adj_local(ad_stack_t, 4 * ad_GRAD_MAX);",
       "ad_adj_local_free(d_t, ad_stack_t);"},
      {"double t[] = {1.0, 2.0};",
       "double t[2] = {1.0, 2.0}; double ad_stack_t[AD_ADJ_ON_STACK(2 * ad_GRAD_MAX)] = {0}; double *d_t = "
       "ad_adj_local(ad_stack_t, 2 * ad_GRAD_MAX);",
       "ad_adj_local_free(d_t, ad_stack_t);"},
      {"double t[N], u[N + 1];",
       "double t[N]; double ad_stack_t[AD_ADJ_ON_STACK((N) * ad_GRAD_MAX)] = {0}; double *d_t = "
       "ad_adj_local(ad_stack_t, (N) * ad_GRAD_MAX); double u[N + 1]; double ad_stack_u[AD_ADJ_ON_STACK((N + 1) * "
       "ad_GRAD_MAX)] = {0}; double *d_u = ad_adj_local(ad_stack_u, (N + 1) * ad_GRAD_MAX); (void) d_u;",
       "ad_adj_local_free(d_t, ad_stack_t); ad_adj_local_free(d_u, ad_stack_u);"},
  };
  for (const Case& c : cases) {
    // The macro is part of each source, also where the bound is a number. The two assignments make
    // t active and give the blocks 0 and 1 between declaration and free.
    Planned p = planOf(std::string("#define N 2 + 1\nvoid k(double *a)\n{\n    ") + c.declaration +
                       "\n    t[0] = a[0];\n    a[0] = t[0];\n}\n");
    ASSERT_TRUE(p.ok) << c.declaration << "\n" << p.errors;
    EXPECT_EQ(body(p.plan, p.plan.functions[0]),
              std::string("{\n    ") + c.expected + "\n    <<0>>\n    <<1>>\n    " + c.frees + "\n}")
        << c.declaration;
  }
  // The same array one block further in: d_t is an ordinary array that goes out of scope with t,
  // so no free is expected before either closing brace. The length still has its parentheses
  // around N.
  Planned inner = planOf("#define N 2 + 1\nvoid k(double *a)\n{\n    {\n        double t[N];\n"
                         "        t[0] = a[0];\n        a[0] = t[0];\n    }\n}\n");
  ASSERT_TRUE(inner.ok) << inner.errors;
  EXPECT_EQ(body(inner.plan, inner.plan.functions[0]),
            "{\n    {\n        double t[N]; double d_t[(N) * ad_GRAD_MAX] = {0};\n        <<0>>\n        <<1>>\n    }\n}");
}

// The same source is planned twice. With allowEmpty the planning succeeds and the list of
// functions is empty; with the default options it fails, so a caller that did not ask for it
// learns that nothing was found.
TEST(Plan, NothingToDifferentiateIsAPlanWithoutFunctionsOnlyWhenAllowed) {
  cfront::Options allow;
  allow.allowEmpty = true;
  Planned p = planOf("int f(int x) { return x; }\n", allow);
  ASSERT_TRUE(p.ok) << p.errors;
  EXPECT_TRUE(p.plan.functions.empty());
  EXPECT_FALSE(planOf("int f(int x) { return x; }\n").ok);
  // float and long double are differentiated.
  for (const char* type : {"float", "long double"}) {
    // The type of the value is carried to its derivatives: for a float, x, d_x and d_return are
    // all float, so that no mixed pointer types arise at a call.
    Planned typed = planOf(std::string(type) + " f(" + type + " x) { return x; }\n");
    ASSERT_TRUE(typed.ok) << type << "\n" << typed.errors;
    ASSERT_EQ(typed.plan.functions.size(), 1u) << type;
    EXPECT_EQ(typed.plan.functions[0].header,
              std::string(type) + " f_d(" + type + " x, const " + type + " *d_x, " + type + " *d_return)");
  }
}

// A branch of the body the preprocessor skipped was not differentiated:
// F_d stops the compiler where it is taken, naming the condition.
TEST(Plan, SkippedBranchesStopTheCompilerWhereTheyAreTaken) {
  // Both branches assign x, so in either setting x needs its writable copy at the top, and the
  // expected texts differ only from the #ifdef on.
  const std::string source =
      "double f(double x)\n{\n#ifdef FAST\n    x = x * x;\n#else\n    x = 2.0 * x;\n#endif\n    return x;\n}\n";
  const std::string top = "{ double d_x[ad_GRAD_MAX]; ad_adj_axpy_copy(d_x, ad_seed_x);\n";
  // The message's common ending, with the quote that closes the string of the #error line. The
  // branch's name is put before it in each case.
  const std::string tail = " was not taken when f_d was made, so it is not differentiated: run adjoint-c with the "
                           "macros that take it\"\n";
  struct Case {
    std::vector<std::string> parserArgs;
    std::string body;
  };
  // The #error goes directly under the directive that opens the skipped branch, and the branch's
  // own text stays below it, unedited. Blocks are counted for the branch taken alone, so its
  // assignment is block 0 and the return block 1 whichever way FAST is set.
  const Case cases[] = {
      {{}, top + "#ifdef FAST\n#error \"the branch of '#ifdef FAST'" + tail +
               "    x = x * x;\n#else\n    <<0>>\n#endif\n    { double ad_r0; <<1>> return ad_r0; }\n}"},
      {{"-DFAST"}, top + "#ifdef FAST\n    <<0>>\n#else\n#error \"the '#else' branch of '#ifdef FAST'" + tail +
                       "    x = 2.0 * x;\n#endif\n    { double ad_r0; <<1>> return ad_r0; }\n}"},
  };
  for (const Case& c : cases) {
    cfront::Options options;
    // These are the arguments the parser sees, so -DFAST here decides which branch is taken and
    // which one gets the #error.
    options.parserArgs = c.parserArgs;
    Planned p = planOf(source, options);
    ASSERT_TRUE(p.ok) << p.errors;
    EXPECT_EQ(body(p.plan, p.plan.functions[0]), c.body);
  }
}

// A static function's derivative is static, so two outputs that each have
// one link together; it is made only for a derivative function that calls
// it, since nothing else could.
TEST(Plan, AStaticFunctionHasAStaticDerivativeForItsCallersOnly) {
  // A source and the headers of all functions planned for it, in order. Comparing whole lists also
  // catches a derivative too many, which the first case is there for: sq is defined but f does not
  // call it.
  struct Case {
    const char* source;
    std::vector<std::string> headers;
  };
  const Case cases[] = {
      {"static double sq(double u) { return u * u; }\ndouble f(double x) { return x; }\n",
       {"double f_d(double x, const double *d_x, double *d_return)"}},
      {"static double sq(double u) { return u * u; }\ndouble f(double x) { return sq(x); }\n",
       {"static double sq_d(double u, const double *d_u, double *d_return)",
        "double f_d(double x, const double *d_x, double *d_return)"}},
  };
  for (const Case& c : cases) {
    Planned p = planOf(c.source);
    ASSERT_TRUE(p.ok) << p.errors;
    std::vector<std::string> headers;
    // Only headers are compared here, since the word static in front of the derivative is part of
    // the header.
    for (const cfront::Function& f : p.plan.functions) headers.push_back(f.header);
    EXPECT_EQ(headers, c.headers) << c.source;
  }
}

// A passive part of an unsigned type that C would negate modulo 2^N enters
// the double arithmetic converted, as C converts it there; one that
// promotes to int, or is converted as written, stays as it is.
TEST(Plan, UnsignedPartsEnterDoubleArithmeticConverted) {
  // The leaf is the attribute under which the passive part must occur in the generated statement;
  // the rest of the statement is not compared.
  struct Case {
    const char* declarations;
    const char* expression;
    const char* leaf;
  };
  // For an unsigned j = 3 of 32 bits, -j is 4294967293, while -(double)j is -3, the factor that x
  // has in 1.0 - j * x. A sum such as k + 1 is converted as a whole, after its unsigned arithmetic
  // is done. The unsigned short promotes to int and negates as expected, so it gets no cast, and a
  // cast already written is not doubled.
  const Case cases[] = {
      {"unsigned j = 3;", "j * x", "[+ NAME_A = (double)j +]"},
      {"size_t k = 3;", "(k + 1) * x", "[+ NAME_A = (double)(k + 1) +]"},
      {"unsigned j = 3;", "j * 2u * x", "[+ NAME_A = (double)(j * 2u) +]"},
      {"unsigned long j = 3;", "x * j", "[+ NAME_A = (double)j +]"},
      {"", "h(n) * x", "[+ NAME_A = (double)ad_c0 +]"},
      {"int i = 3;", "i * x", "[+ NAME_A = i +]"},
      {"unsigned short j = 3;", "j * x", "[+ NAME_A = j +]"},
      {"unsigned j = 3;", "(double)j * x", "[+ NAME_A = (double)j +]"},
  };
  for (const Case& c : cases) {
    // Each expression is subtracted from 1.0, which puts the passive factor under a minus sign. In
    // the case of h(n) no declaration is needed, as h is declared in front of f, and its result
    // reaches the statement through the temporary ad_c0.
    Planned p = planOf(std::string("#include <stddef.h>\nunsigned h(int n);\ndouble f(double x, int n)\n{\n    ") +
                       c.declarations + "\n    x = 1.0 - " + c.expression + ";\n    return x;\n}\n");
    ASSERT_TRUE(p.ok) << c.expression << "\n" << p.errors;
    // Stops the test before statements[0] is read from an empty list.
    ASSERT_FALSE(p.plan.statements.empty());
    EXPECT_NE(p.plan.statements[0].find(c.leaf), std::string::npos) << c.expression << "\n" << p.plan.statements[0];
  }
}

// Under the prefix "d_" the derivative of x would be d_x, which is already the second parameter.
// The prefix becomes "dd_" for all names at once and not just for the one that clashes, so the
// result's derivatives are dd_return.
TEST(Plan, PrefixAvoidsNamesOfTheFile) {
  Planned p = planOf("double f(double x, double d_x)\n{\n    return x * d_x;\n}\n");
  ASSERT_TRUE(p.ok) << p.errors;
  EXPECT_EQ(p.plan.functions[0].header,
            "double f_d(double x, const double *dd_x, double d_x, const double *dd_d_x, double *dd_return)");
  EXPECT_EQ(p.plan.functions[0].names.at("d_x").deriv, "dd_d_x");
}

// A name that is the prefix before a generated name (d_ad_c1 is the
// derivative of the temporary ad_c1 under "d_") or before "return" moves
// the prefix on, though no such name is declared in the file.
TEST(Plan, PrefixAvoidsTheDerivativesOfGeneratedNames) {
  // The last case is the counterpart: dad_c1 looks similar but is not "d_" followed by a generated
  // name, so nothing can clash and the prefix stays "d_".
  const struct {
    const char* source;
    const char* header;
  } cases[] = {
      {"double f(double x)\n{\n    double d_ad_c1 = x;\n    return d_ad_c1 * x;\n}\n",
       "double f_d(double x, const double *dd_x, double *dd_return)"},
      {"double f(double x)\n{\n    double d_return = x;\n    return d_return * x;\n}\n",
       "double f_d(double x, const double *dd_x, double *dd_return)"},
      {"double f(double x)\n{\n    double dad_c1 = x;\n    return dad_c1 * x;\n}\n",
       "double f_d(double x, const double *d_x, double *d_return)"},
  };
  for (const auto& c : cases) {
    Planned p = planOf(c.source);
    ASSERT_TRUE(p.ok) << c.source << p.errors;
    EXPECT_EQ(p.plan.functions[0].header, c.header) << c.source;
  }
}

// Asking for outer alone must also bring in the functions it calls, since its body calls their
// derivative versions. The function unrelated is left out although it could be differentiated.
TEST(Plan, CallsOfOtherFunctionsAndTheirClosure) {
  cfront::Options only;
  only.functions = {"outer"};
  Planned p = planOf(
      "double unrelated(double z) { return z; }\n"
      "double inner(double u, int k) { return u * k; }\n"
      "void scale(double *v, double s) { v[0] = v[0] * s; }\n"
      "double outer(double *v, double x)\n{\n    scale(v, x + 1.0);\n    return inner(x, 2) * v[0];\n}\n",
      only);
  ASSERT_TRUE(p.ok) << p.errors;
  ASSERT_EQ(p.plan.functions.size(), 3u);
  // The order is that of the source, not of the calls: outer calls scale first, yet inner is
  // defined first and comes first.
  EXPECT_EQ(p.plan.functions[0].name, "inner");
  EXPECT_EQ(p.plan.functions[1].name, "scale");
  EXPECT_EQ(p.plan.functions[2].name, "outer");
  // The argument x + 1.0 has a value and derivatives but no name to point at, so block 2 computes
  // it into ad_t1 and d_ad_t1 before scale_d gets them. The result of inner_d comes back as ad_c3
  // with d_ad_c3 as its d_return. Temporaries share one count over the plan: the return of inner
  // took 0, so outer starts at 1.
  const cfront::Function& f = p.plan.functions[2];
  // The statements of inner (0) and scale (1) come first.
  EXPECT_EQ(body(p.plan, f),
            "{\n    { double ad_t1; double d_ad_t1[ad_GRAD_MAX]; <<2>> scale_d(v, d_v, ad_t1, d_ad_t1); }\n"
            "    { double ad_r2; double ad_c3; double d_ad_c3[ad_GRAD_MAX]; ad_c3 = inner_d(x, d_x, 2, d_ad_c3); <<3>> "
            "return ad_r2; }\n}");
  // All three derivative functions are declared before any body, so the bodies can call one
  // another whatever their order. The constant k of inner keeps its place with no derivative
  // behind it.
  EXPECT_EQ(p.plan.preamble,
            "double inner_d(double u, const double *d_u, int k, double *d_return);\n"
            "void scale_d(double *v, double *d_v, double s, const double *d_s);\n"
            "double outer_d(double *v, double *d_v, double x, const double *d_x, double *d_return);\n");
}

// The closure goes on through the callees' callees: with --function f,
// h (called by g, called by f) is differentiated too, and unrelated is not.
TEST(Plan, TheClosureOfCallsReachesEveryLevel) {
  cfront::Options only;
  only.functions = {"f"};
  Planned p = planOf(
      "double unrelated(double z) { return z; }\n"
      "double h(double u) { return u * u; }\n"
      "double g(double u) { return h(u) * 2.0; }\n"
      "double f(double x) { return g(x) + 1.0; }\n",
      only);
  ASSERT_TRUE(p.ok) << p.errors;
  std::vector<std::string> names;
  for (const cfront::Function& f : p.plan.functions) names.push_back(f.name);
  // The function h is found through g and not from f itself, so following the calls of the
  // requested function once would miss it.
  EXPECT_EQ(names, (std::vector<std::string>{"h", "g", "f"}));
}

// The source holds one declaration of each kind that a derivative body may lean on: macros from
// the command line and the file, a typedef, a struct, an external and a static variable, a static
// function and a prototype.
TEST(Plan, PreambleHoldsWhatTheBodiesNeed) {
  cfront::Options options;
  options.parserArgs = {"-DK=3", "-DFLAG"};
  Planned p = planOf(
      "#include <math.h>\n#define SCALE 2.0\ntypedef int index_t;\nstruct unused { int a; };\n"
      "double offset = 1.0;\nstatic const double table[2] = {1.0, 2.0};\n"
      "static int twice(int i) { return 2 * i; }\nint helper(int i);\n"
      "double f(double x, index_t i)\n{\n    int j = twice(i) % 2 + helper(i);\n"
      "    return x * table[j] * SCALE + offset;\n}\n",
      options);
  ASSERT_TRUE(p.ok) << p.errors;
  // A -D without a value becomes 1, as compilers define it. The variable offset is declared extern
  // without its initialiser, so that it stays the one object of the source file. The static table
  // and twice cannot be reached from another file and are copied whole. The prototype of f_d comes
  // last because it uses index_t.
  EXPECT_EQ(p.plan.preamble,
            "#define K 3\n#define FLAG 1\n#include <math.h>\n#define SCALE 2.0\ntypedef int index_t;\n"
            "struct unused { int a; };\nextern double offset;\nstatic const double table[2] = {1.0, 2.0};\n"
            "static int twice(int i) { return 2 * i; }\nint helper(int i);\n"
            "double f_d(double x, const double *d_x, index_t i, double *d_return);\n");
}

// A global array F reads is declared with its type and dimension, as the
// file defines it, so that an index into it compiles.
TEST(Plan, AGlobalArrayIsDeclaredWithItsDimension) {
  // In C a const at file scope still has external linkage, so sizes can be declared extern like
  // coef. It is needed although it is only an index: the derivative body evaluates coef[sizes[1]]
  // too.
  Planned p = planOf(
      "double coef[3] = {1.0, 2.0, 3.0};\nconst int sizes[2] = {1, 2};\n"
      "double f(double x)\n{\n    return coef[sizes[1]] * x;\n}\n");
  ASSERT_TRUE(p.ok) << p.errors;
  EXPECT_EQ(p.plan.preamble,
            "extern double coef[3];\nextern const int sizes[2];\n"
            "double f_d(double x, const double *d_x, double *d_return);\n");
}

// A passive parameter written without its type (K&R's "f(x)", the
// implicit int of "const ,") gets the type the parser gave it, so that the
// header compiles wherever F does.
TEST(Plan, ParametersWithoutTheirTypeGetIt) {
  // The cases cover a parameter list without any types, one where only y has a declaration, one
  // with an old-style int n, and an unnamed "const" in a modern list. Types left out become int,
  // and the double y among them is still treated as active.
  const struct {
    const char* source;
    const char* header;
  } cases[] = {
      // f without a double parameter is differentiated for its caller g.
      {"double f(x) { return 2.0 * x; }\ndouble g(double t) { return t * f(1); }\n",
       "double f_d(int x, double *d_return)"},
      {"double f(x, y) double y; { return x * y; }\n",
       "double f_d(int x, double y, const double *d_y, double *d_return)"},
      {"double f(n) int n; { return 2.0 * n; }\ndouble g(double t) { return t * f(1); }\n",
       "double f_d(int n, double *d_return)"},
      {"void axpy(double *y, const , double *x) { y[0] = x[0]; }\n",
       "void axpy_d(double *y, double *d_y, const int, double *x, double *d_x)"},
  };
  for (const auto& c : cases) {
    Planned p = planOf(c.source);
    ASSERT_TRUE(p.ok) << c.source << "\n" << p.errors;
    ASSERT_FALSE(p.plan.functions.empty());
    EXPECT_EQ(p.plan.functions[0].header, c.header) << c.source;
  }
}

// The directives are copied as the preprocessor reads them: an #undef
// where it stands, a directive after a comment that ends on its line
// without the comment's tail, and no "#undef" of a comment or a string.
TEST(Plan, PreambleCopiesDirectivesAsThePreprocessorReadsThem) {
  // Every case defines the same f, so the preamble must end in this line, and the cases differ
  // only in the directives ahead of it.
  const std::string prototype = "double f_d(double x, const double *d_x, double *d_return);\n";
  // In the first case the order decides the value: K is 2.0, then removed, then 3.0 where f reads
  // it. In the second, the directive is taken without the comment's last line in front of it. In
  // the third, a comment after the #undef stays on its line, while the "#undef K" lines within a
  // comment and a string give nothing.
  const struct {
    const char* source;
    std::string preamble;
  } cases[] = {
      {"#define K 2.0\n#undef K\n#define K 3.0\ndouble f(double x) { return K * x; }\n",
       "#define K 2.0\n#undef K\n#define K 3.0\n" + prototype},
      {"/* a comment\n   ending here */ #include <math.h>\ndouble f(double x) { return x; }\n",
       "#include <math.h>\n" + prototype},
      {"#define K 2.0\n  # undef K /* why */\n/*\n#undef K\n*/\nconst char *s = \"#undef K\";\n"
       "double f(double x) { return x; }\n",
       "#define K 2.0\n  # undef K /* why */\n" + prototype},
  };
  for (const auto& c : cases) {
    Planned p = planOf(c.source);
    ASSERT_TRUE(p.ok) << c.source << "\n" << p.errors;
    EXPECT_EQ(p.plan.preamble, c.preamble) << c.source;
  }
}

// The text combines a static function, a loop and several math functions in one sum, so many
// temporaries and blocks have to be numbered, and a numbering that varied from run to run would
// show.
TEST(Plan, TheSameFileGivesTheSamePlan) {
  const std::string text =
      "#include <math.h>\nstatic double sq(double u) { return u * u; }\n"
      "double g(double *a, double x, int n)\n{\n    double s = 0.0;\n    for (int i = 0; i < n; i++)\n"
      "        s += sin(a[i] * x) + sq(a[i]) + pow(x, 2.0);\n    a[0] = hypot(s, x);\n    return s;\n}\n";
  // Each call writes a new temporary file, so the comparison also shows that the file's path does
  // not find its way into the parts compared.
  Planned one = planOf(text), two = planOf(text);
  ASSERT_TRUE(one.ok && two.ok) << one.errors << two.errors;
  EXPECT_EQ(one.plan.preamble, two.plan.preamble);
  EXPECT_EQ(one.plan.statements, two.plan.statements);
  // The loop below indexes both lists with one i, so the sizes have to agree before it starts.
  ASSERT_EQ(one.plan.functions.size(), two.plan.functions.size());
  for (std::size_t i = 0; i < one.plan.functions.size(); ++i) {
    const cfront::Function &a = one.plan.functions[i], &b = two.plan.functions[i];
    EXPECT_EQ(a.header, b.header);
    EXPECT_EQ(body(one.plan, a), body(two.plan, b));
    ASSERT_EQ(a.names.size(), b.names.size());
    // The two maps are walked in step, which needs the equal sizes asserted just before, since the
    // loop tests the end of the first alone. An entry that differs in key, value or derivative
    // text fails here.
    for (auto x = a.names.begin(), y = b.names.begin(); x != a.names.end(); ++x, ++y) {
      EXPECT_EQ(x->first, y->first);
      EXPECT_EQ(x->second.value, y->second.value);
      EXPECT_EQ(x->second.deriv, y->second.deriv);
    }
  }
}

// A source held in memory is planned as the same bytes in a file are; the
// parser takes the text given as the file's, whatever the disk holds at
// that path, or whether it holds anything.
TEST(Plan, ASourceInMemoryIsPlannedAsItsFileIs) {
  // The text is planned once through a file, and the result serves as the reference for both names
  // used below.
  const std::string text = "double f(double x, double y)\n{\n    return x * y;\n}\n";
  Planned fromFile = planOf(text);
  ASSERT_TRUE(fromFile.ok) << fromFile.errors;
  char path[] = "/tmp/c2zel_plan_XXXXXX.c";
  // The 2 is the length of the suffix ".c", which mkstemps leaves alone while it replaces the six
  // X before it.
  int fd = mkstemps(path, 2);
  ASSERT_GE(fd, 0);
  // The file on disk deliberately holds a different function with no double at all. Had the parser
  // read it instead of the text given, there would be nothing to differentiate and the test would
  // fail.
  const std::string other = "int g(int n) { return n; }\n";
  ASSERT_EQ(write(fd, other.data(), other.size()), static_cast<ssize_t>(other.size()));
  close(fd);
  // The first name is a file that exists with the wrong content, the second one that does not
  // exist. Both must give the plan of the text in memory.
  for (const std::string& name : {std::string(path), std::string(path) + ".not-there.c"}) {
    cfront::Plan plan;
    std::ostringstream errors;
    ASSERT_TRUE(cfront::makePlanOfText(name, text, {}, plan, errors)) << name << errors.str();
    // The plan keeps the text given and the name given, and body() relies on the first: the
    // offsets of the edits are offsets into plan.source.
    EXPECT_EQ(plan.source, text);
    EXPECT_EQ(plan.sourcePath, name);
    EXPECT_EQ(plan.statements, fromFile.plan.statements) << name;
    ASSERT_EQ(plan.functions.size(), 1u) << name;
    EXPECT_EQ(plan.functions[0].header, fromFile.plan.functions[0].header);
    EXPECT_EQ(body(plan, plan.functions[0]), body(fromFile.plan, fromFile.plan.functions[0]));
  }
  unlink(path);
  // The parser's errors are placed in the text given.
  cfront::Plan plan;
  std::ostringstream errors;
  EXPECT_FALSE(cfront::makePlanOfText("in-memory.c", "double f(double x) { return x +; }\n", {}, plan, errors));
  // The column is that of the semicolon: "double f(double x) { " takes 21 characters and "return x
  // +" another 10, so it stands at 32. The 20 characters compared reach just into the word
  // "error", which leaves the parser's wording open.
  EXPECT_EQ(errors.str().compare(0, 20, "in-memory.c:1:32: er"), 0) << errors.str();
}

// A math function is computed in C, its value into one temporary and its partial derivative into
// another, and its block then combines the partial with the argument's derivatives. The product of
// the two results is left for the last block.
TEST(Plan, IntrinsicsComputeValueAndPartialsBeforeTheirBlock) {
  Planned p = planOf("#include <math.h>\ndouble f(double x, double y)\n{\n    return atan2(y, 2.0) * sqrt(x + y);\n}\n");
  ASSERT_TRUE(p.ok) << p.errors;
  // The partial of atan2(y, 2.0) by y is 2.0 / (y * y + 4.0), so 0.25 for y = 2. The partial of
  // sqrt reuses the value just computed: for x + y = 4, ad_c4 is 2 and ad_p5 is 0.25. The sum x +
  // y must be in ad_t3, by block 1, before sqrt reads it.
  EXPECT_EQ(body(p.plan, p.plan.functions[0]),
            "{\n    { double ad_r0; double ad_c1; double d_ad_c1[ad_GRAD_MAX]; double ad_p2; double ad_t3; double "
            "d_ad_t3[ad_GRAD_MAX]; double ad_c4; double d_ad_c4[ad_GRAD_MAX]; double ad_p5; ad_c1 = atan2(y, 2.0); "
            "ad_p2 = 2.0 / (y * y + 2.0 * 2.0); <<0>> <<1>> ad_c4 = sqrt(ad_t3); ad_p5 = 0.5 / ad_c4; <<2>> <<3>> "
            "return ad_r0; }\n}");
  // The arity is 1 although atan2 takes two arguments: the constant 2.0 has no derivatives, so the
  // list holds just y with its partial ad_p2.
  EXPECT_EQ(p.plan.statements[0],
            "[ INTRINSIC_T [+ ARITY_A = 1 +] [ NAME_T [+ NAME_A = atan2 +] ] [ VAL_T [ VAR_T [+ NAME_A = ad_c1 +] ] ] "
            "[ LIST_T [ VAL_T [ VAR_T [+ NAME_A = y +] ] ] [ VAR_T [+ NAME_A = ad_p2 +] ] ] ]");
}

// The const goes from a and b because blocks now assign them after their declaration. The inner a
// gets a d_a of its own that hides the outer one just as a hides a, so the same names in the
// blocks mean the right object in each scope.
TEST(Plan, DeclarationsKeepTheirScopeAndOrder) {
  Planned p = planOf(
      "double f(double x)\n{\n    const double a = x, b = a * 2.0;\n    int n = 2;\n    {\n        double a = b;\n"
      "        x = a;\n    }\n    return a + n;\n}\n");
  ASSERT_TRUE(p.ok) << p.errors;
  // The array d_x is declared at the top, but its copy waits until after "int n = 2;", so that no
  // statement stands between the declarations. It still comes before block 0, which reads d_x.
  EXPECT_EQ(body(p.plan, p.plan.functions[0]),
            "{ double d_x[ad_GRAD_MAX];\n"
            "    double a; double d_a[ad_GRAD_MAX]; double b; double d_b[ad_GRAD_MAX];\n"
            "    int n = 2; ad_adj_axpy_copy(d_x, ad_seed_x); <<0>> <<1>>\n    {\n"
            "        double a; double d_a[ad_GRAD_MAX]; <<2>>\n        <<3>>\n    }\n"
            "    { double ad_r0; <<4>> return ad_r0; }\n}");
  EXPECT_EQ(p.plan.functions[0].header, "double f_d(double x, const double *ad_seed_x, double *d_return)");
  // The second initialiser of one declaration has a statement of its own, after that of a, whose
  // value it reads.
  EXPECT_EQ(p.plan.statements[1],
            "[ ASSGN_T [ VAL_T [ VAR_T [+ NAME_A = b +] ] ] [ MUL_T [ VAL_T [ VAR_T [+ NAME_A = a +] ] ] [ CONST_T [+ "
            "VALUE_A = 2.0 +] ] ] ]");
}

// The blocks of a run of declarations wait at its end, so that no
// declaration follows a statement; the run ends before a declaration that
// would act on them (reads an active value, calls, hides a name they
// read). Each statement is placed where its own C statement begins (the
// texts whose first occurrence begins each, in order).
struct RunCase {
  // Used as the suffix of the test's name too, and GoogleTest allows only letters, digits and
  // underscores there.
  const char* name;
  std::string source;
  std::string body;
  std::vector<std::string> statementStarts;
};

// GoogleTest finds this overload by the type of the parameter and prints the short name with a
// failure, in place of the bytes of the whole case.
void PrintTo(const RunCase& c, std::ostream* os) { *os << c.name; }

// The fixture has no state; it exists to tie the tests to their parameter type.
class DeclarationRun : public testing::TestWithParam<RunCase> {};

// Checks both halves of a case: where the blocks appear in the rewritten body, and which C
// statement each one is reported to come from. The two can differ, because a block may wait behind
// later declarations.
TEST_P(DeclarationRun, BlocksWaitForTheLastDeclarationTheyCanFollow) {
  const RunCase& c = GetParam();
  Planned p = planOf(c.source);
  ASSERT_TRUE(p.ok) << p.errors;
  EXPECT_EQ(body(p.plan, p.plan.functions[0]), c.body);
  std::vector<std::size_t> starts;
  // The first occurrence counts, so a text in the list must not also occur earlier in the source.
  // That is why the cases use "double a" or "x = a" and not a bare name.
  for (const std::string& text : c.statementStarts) starts.push_back(c.source.find(text));
  // Comparing the whole vector checks the number of statements as well as their places.
  EXPECT_EQ(p.plan.statementOffsets, starts);
}

// The case of the hidden name shows what a late block would break: "a = x * n" reads the outer n,
// which is 3. Placed after "int n = 4;" it would read 4, and x = 2 would give 8 and not 6.
// Likewise "(int)a" needs a to be assigned already, and a call such as count() ends the wait as
// well.
INSTANTIATE_TEST_SUITE_P(
    Cases, DeclarationRun,
    testing::Values(
        RunCase{"TwoActive", "double f(double x)\n{\n    double a = x * x;\n    double b = a + 1.0;\n    return b;\n}\n",
                "{\n    double a; double d_a[ad_GRAD_MAX];\n    double b; double d_b[ad_GRAD_MAX]; <<0>> <<1>>\n"
                "    { double ad_r0; <<2>> return ad_r0; }\n}",
                {"double a", "double b", "return"}},
        RunCase{"PassiveAfter", "double f(double x)\n{\n    double a = x;\n    int n = 2;\n    return a * n;\n}\n",
                "{\n    double a; double d_a[ad_GRAD_MAX];\n    int n = 2; <<0>>\n"
                "    { double ad_r0; <<1>> return ad_r0; }\n}",
                {"double a", "return"}},
        RunCase{"ReadsAnActiveValue",
                "double f(double x)\n{\n    double a = x * 2.0;\n    int k = (int)a;\n    return a + k;\n}\n",
                "{\n    double a; double d_a[ad_GRAD_MAX]; <<0>>\n    int k = (int)a;\n"
                "    { double ad_r0; <<1>> return ad_r0; }\n}",
                {"double a", "return"}},
        RunCase{"Calls", "int count(void);\ndouble f(double x)\n{\n    double a = x;\n    int k = count();\n    return a * k;\n}\n",
                "{\n    double a; double d_a[ad_GRAD_MAX]; <<0>>\n    int k = count();\n"
                "    { double ad_r0; <<1>> return ad_r0; }\n}",
                {"double a", "return"}},
        RunCase{"HidesANameTheyRead",
                "double f(double x)\n{\n    int n = 3;\n    {\n        double a = x * n;\n        int n = 4;\n"
                "        x = a + n;\n    }\n    return x;\n}\n",
                "{ double d_x[ad_GRAD_MAX];\n    int n = 3; ad_adj_axpy_copy(d_x, ad_seed_x);\n    {\n"
                "        double a; double d_a[ad_GRAD_MAX]; <<0>>\n        int n = 4;\n        <<1>>\n    }\n"
                "    { double ad_r0; <<2>> return ad_r0; }\n}",
                {"double a", "x = a", "return"}},
        // The "(void) d_unused;" goes to the run's end, which the edit of
        // the skipped branch before it does not move.
        RunCase{"AfterASkippedBranch",
                "double f(double x)\n{\n#ifdef OTHER\n    x = 2.0 * x;\n#endif\n    double unused;\n"
                "    double y = x * 3.0;\n    int k = 2;\n    return y * k;\n}\n",
                "{\n#ifdef OTHER\n#error \"the branch of '#ifdef OTHER' was not taken when f_d was made, so it is not "
                "differentiated: run adjoint-c with the macros that take it\"\n    x = 2.0 * x;\n#endif\n"
                "    double unused; double d_unused[ad_GRAD_MAX] = {0};\n    double y; double d_y[ad_GRAD_MAX];\n"
                "    int k = 2; (void) d_unused; <<0>>\n    { double ad_r0; <<1>> return ad_r0; }\n}",
                {"double y", "return"}}),
    [](const testing::TestParamInfo<RunCase>& info) { return std::string(info.param.name); });

// A leaf of a statement is text that may be evaluated more than once, so calls are run ahead of
// the block, in the order they are written, and the block reads their results. The temporary has
// the type of the call's result: int for twice, double for noise.
TEST(Plan, PassiveCallsAreTakenOutAndRunOnce) {
  Planned p = planOf(
      "static int twice(int i) { return 2 * i; }\ndouble noise(void);\n"
      "double f(double x, int n)\n{\n    return x * twice(n) + (double) twice(n + 1) / noise();\n}\n");
  ASSERT_TRUE(p.ok) << p.errors;
  EXPECT_EQ(body(p.plan, p.plan.functions[0]),
            "{\n    { double ad_r0; int ad_c1; int ad_c2; double ad_c3; ad_c1 = twice(n); ad_c2 = twice(n + 1); "
            "ad_c3 = noise(); <<0>> return ad_r0; }\n}");
  // The passive quotient becomes one leaf with its cast kept. Without the cast nothing changes
  // here, as noise gives a double, but the text follows the user's. The extra parentheses hold it
  // together wherever the generated code puts it.
  EXPECT_EQ(p.plan.statements[0],
            "[ ASSGN_T [ VAL_T [ VAR_T [+ NAME_A = ad_r0 +] ] ] [ ADD_T [ MUL_T [ VAL_T [ VAR_T [+ NAME_A = x +] ] ] "
            "[ VAR_T [+ NAME_A = ad_c1 +] ] ] [ VAR_T [+ NAME_A = (((double) ad_c2) / ad_c3) +] ] ] ]");
}

// The target of += is both read and written, so u[wrap(n, n)] appears twice in the statement. With
// the index held in ad_c0, wrap still runs once for it, as in the user's code.
TEST(Plan, AnIndexThatIsACallIsTakenOut) {
  Planned p = planOf(
      "static int wrap(int i, int n) { return (i + n) % n; }\n"
      "void f(double *u, int n)\n{\n    u[wrap(n, n)] += u[wrap(n - 1, n)];\n}\n");
  ASSERT_TRUE(p.ok) << p.errors;
  const cfront::Function& f = p.plan.functions[0];
  EXPECT_EQ(body(p.plan, f),
            "{\n    { int ad_c0; int ad_c1; ad_c0 = wrap(n, n); ad_c1 = wrap(n - 1, n); <<0>> }\n}");
  EXPECT_EQ(p.plan.statements[0],
            "[ ASSGN_T [ VAL_T [ VAR_T [+ NAME_A = u[ad_c0] +] ] ] [ ADD_T [ VAL_T [ VAR_T [+ NAME_A = u[ad_c0] +] ] ] "
            "[ VAL_T [ VAR_T [+ NAME_A = u[ad_c1] +] ] ] ] ]");
  // The derivative address uses the temporary as well, so the value and its derivatives are sure
  // to belong to the same element.
  EXPECT_EQ(f.names.at("u[ad_c1]").deriv, "(d_u + ad_c1 * ad_GRAD_MAX)");
  // Since wrap is static, the output cannot link to it and needs a copy of its definition.
  EXPECT_NE(p.plan.preamble.find("static int wrap(int i, int n) { return (i + n) % n; }\n"), std::string::npos);
}

// A read of the value of that name, as the statements write it.
std::string zelOf(const char* name) {
  // Keeps the expected statements below readable, and gives the same form for a target as for an
  // operand, since an assignment writes its left side that way too.
  return std::string("[ VAL_T [ VAR_T [+ NAME_A = ") + name + " +] ] ]";
}

// A ?: with an active branch computes the branch taken into a temporary,
// under the condition as written; the branch not taken is not computed.
TEST(Plan, AConditionalWithAnActiveBranchComputesTheBranchTaken) {
  // Three blocks for one return: one for each branch, both into ad_t1, and one that moves ad_t1 to
  // the result. For x = 3 and y = 2 the condition holds, block 0 gives 6 with the derivatives 2 *
  // d_x + 3 * d_y, and block 1 is skipped.
  Planned p = planOf("double f(double x, double y)\n{\n    return x > y ? x * y : y;\n}\n");
  ASSERT_TRUE(p.ok) << p.errors;
  const cfront::Function& f = p.plan.functions[0];
  EXPECT_EQ(body(p.plan, f),
            "{\n    { double ad_r0; double ad_t1; double d_ad_t1[ad_GRAD_MAX]; if (x > y) { <<0>> } else { <<1>> } "
            "<<2>> return ad_r0; }\n}");
  ASSERT_EQ(p.plan.statements.size(), 3u);
  EXPECT_EQ(p.plan.statements[0], "[ ASSGN_T " + zelOf("ad_t1") + " [ MUL_T " + zelOf("x") + " " + zelOf("y") + " ] ]");
  EXPECT_EQ(p.plan.statements[1], "[ ASSGN_T " + zelOf("ad_t1") + " " + zelOf("y") + " ]");
  EXPECT_EQ(p.plan.statements[2], "[ ASSGN_T " + zelOf("ad_r0") + " " + zelOf("ad_t1") + " ]");
}

// MAX(x, 0.0) of a macro whose body is one comparison's choice: the
// condition and the branches are written from the use's arguments.
TEST(Plan, AChoiceMacroComputesTheBranchTaken) {
  // The parentheses in "(x) > (0.0)" come from the macro's body. The branch of the constant still
  // needs its block: assigning 0.0 to ad_t1 also sets its derivatives, which would otherwise be
  // left without a value when x is not above 0.
  Planned p = planOf("#define MAX(a, b) ((a) > (b) ? (a) : (b))\ndouble f(double x)\n{\n    return MAX(x, 0.0);\n}\n");
  ASSERT_TRUE(p.ok) << p.errors;
  EXPECT_EQ(body(p.plan, p.plan.functions[0]),
            "{\n    { double ad_r0; double ad_t1; double d_ad_t1[ad_GRAD_MAX]; if ((x) > (0.0)) { <<0>> } else { <<1>> } "
            "<<2>> return ad_r0; }\n}");
  ASSERT_EQ(p.plan.statements.size(), 3u);
  EXPECT_EQ(p.plan.statements[0], "[ ASSGN_T " + zelOf("ad_t1") + " " + zelOf("x") + " ]");
  EXPECT_EQ(p.plan.statements[1], "[ ASSGN_T " + zelOf("ad_t1") + " [ CONST_T [+ VALUE_A = 0.0 +] ] ]");
  EXPECT_EQ(p.plan.statements[2], "[ ASSGN_T " + zelOf("ad_r0") + " " + zelOf("ad_t1") + " ]");
}

// An assignment inside an expression is a statement of its own, before the
// one that reads its value: in order of evaluation.
TEST(Plan, AnAssignmentInsideAnExpressionComesFirst) {
  // The inner assignment becomes block 0 and the outer one reads a[1] by name afterwards. For x =
  // 2, a[1] becomes 4 and a[0] loses 8.
  Planned p = planOf("void f(double x, double *a)\n{\n    a[0] -= (a[1] = x * x) * x;\n}\n");
  ASSERT_TRUE(p.ok) << p.errors;
  const cfront::Function& f = p.plan.functions[0];
  // The two blocks stay one statement: the body of a loop without braces
  // runs them both.
  EXPECT_EQ(body(p.plan, f), "{\n    { <<0>> <<1>> }\n}");
  Planned loop = planOf("void g(double x, double *a, int n)\n{\n    for (int i = 0; i < n; i++)\n"
                        "        a[0] += a[1] = x;\n}\n");
  ASSERT_TRUE(loop.ok) << loop.errors;
  EXPECT_EQ(body(loop.plan, loop.plan.functions[0]),
            "{\n    for (int i = 0; i < n; i++)\n        { <<0>> <<1>> }\n}");
  ASSERT_EQ(p.plan.statements.size(), 2u);
  EXPECT_EQ(p.plan.statements[0], "[ ASSGN_T " + zelOf("a[1]") + " [ MUL_T " + zelOf("x") + " " + zelOf("x") + " ] ]");
  // The parenthesised assignment is gone from this statement and a read of a[1] stands in its
  // place, so the derivatives of a[1] from block 0 are used as well.
  EXPECT_EQ(p.plan.statements[1], "[ ASSGN_T " + zelOf("a[0]") + " [ SUB_T " + zelOf("a[0]") + " [ MUL_T " +
                                      zelOf("a[1]") + " " + zelOf("x") + " ] ] ]");
}

// An assignment to a double in the condition of an if or a switch goes
// before it, the condition reads the variable, and braces keep the whole
// one statement (after an else too).
TEST(Plan, AnAssignmentInAConditionGoesBeforeItsStatement) {
  // The cases are a plain if, an if behind an else, and a switch.
  struct Case {
    const char* source;
    const char* body;
  };
  // In the second case block 1 must stay inside the else, behind its brace: put before the whole
  // if, x * x would be assigned to a even where x > 2.0 and the user's code leaves a alone. The
  // parentheses of the assignment remain around the variable, as in "(a) < 1.0".
  const Case cases[] = {
      {"void f(double x, double *r)\n{\n    double a;\n    if ((a = x * x) < 1.0)\n        r[0] = a;\n}\n",
       "{\n    double a; double d_a[ad_GRAD_MAX] = {0};\n    { <<0>> if ((a) < 1.0)\n        <<1>> }\n}"},
      {"void f(double x, double *r)\n{\n    double a;\n    if (x > 2.0)\n        r[0] = x;\n"
       "    else if ((a = x * x) > 1.0 && x > 0.0)\n        r[0] = a;\n}\n",
       "{\n    double a; double d_a[ad_GRAD_MAX] = {0};\n    if (x > 2.0)\n        <<0>>\n"
       "    else { <<1>> if ((a) > 1.0 && x > 0.0)\n        <<2>> }\n}"},
      {"void f(double x, double *r)\n{\n    double t;\n    switch ((int)(t = 3.0 * x)) {\n    case 1: r[0] = t; break;\n"
       "    }\n}\n",
       "{\n    double t; double d_t[ad_GRAD_MAX] = {0};\n    { <<0>> switch ((int)(t)) {\n    case 1: <<1>> break;\n"
       "    } }\n}"},
  };
  for (const Case& c : cases) {
    Planned p = planOf(c.source);
    ASSERT_TRUE(p.ok) << p.errors;
    EXPECT_EQ(body(p.plan, p.plan.functions[0]), c.body) << c.source;
  }
  // The bodies above show only where the blocks stand; this checks that the block moved out holds
  // the whole assignment.
  Planned first = planOf(cases[0].source);
  ASSERT_EQ(first.plan.statements.size(), 2u);
  EXPECT_EQ(first.plan.statements[0],
            "[ ASSGN_T " + zelOf("a") + " [ MUL_T " + zelOf("x") + " " + zelOf("x") + " ] ]");
}

// A <math.h> function that SOURCE declares itself is the library's, with
// its partials; one that SOURCE defines is SOURCE's own.
TEST(Plan, AMathFunctionTheFileDeclaresIsTheLibrarys) {
  // The two declarations are of different quality, a full prototype for fabs and an empty
  // parameter list for cbrt, and both lead to the built-in partials. Two intrinsic blocks and the
  // product for the return make three statements.
  Planned p = planOf("extern double fabs(double);\ndouble cbrt();\ndouble f(double x) { return fabs(x) * cbrt(x); }\n");
  ASSERT_TRUE(p.ok) << p.errors;
  ASSERT_EQ(p.plan.statements.size(), 3u);
  EXPECT_EQ(p.plan.statements[0], "[ INTRINSIC_T [+ ARITY_A = 1 +] [ NAME_T [+ NAME_A = fabs +] ] " + zelOf("ad_c1") +
                                      " [ LIST_T " + zelOf("x") + " [ VAR_T [+ NAME_A = ad_p2 +] ] ] ]");
  EXPECT_EQ(p.plan.statements[1], "[ INTRINSIC_T [+ ARITY_A = 1 +] [ NAME_T [+ NAME_A = cbrt +] ] " + zelOf("ad_c3") +
                                      " [ LIST_T " + zelOf("x") + " [ VAR_T [+ NAME_A = ad_p4 +] ] ] ]");
  // Here cbrt is defined as x * x, so the partial of the library's cube root would be wrong for
  // it. It is differentiated like any other function, becomes functions[0], and f calls cbrt_d.
  Planned own = planOf("double cbrt(double x) { return x * x; }\ndouble f(double x) { return cbrt(x); }\n");
  ASSERT_TRUE(own.ok) << own.errors;
  EXPECT_EQ(body(own.plan, own.plan.functions[1]),
            "{ { double ad_r1; double ad_c2; double d_ad_c2[ad_GRAD_MAX]; ad_c2 = cbrt_d(x, d_x, d_ad_c2); <<1>> "
            "return ad_r1; } }");
}

// A function SOURCE only declares is called through its derivative
// version when that is declared too; its prototype goes into the preamble.
TEST(Plan, AFunctionOfAnotherFileIsCalledThroughItsDeclaredDerivative) {
  // The parameter names of the declared h_d differ from those the plan would choose, which does
  // not matter: the call passes value, derivatives and the place for the result's derivatives by
  // position.
  Planned p = planOf("double h(double x);\ndouble h_d(double u, const double *du, double *dr);\n"
                     "double f(double x) { return h(x); }\n");
  ASSERT_TRUE(p.ok) << p.errors;
  EXPECT_EQ(body(p.plan, p.plan.functions[0]),
            "{ { double ad_r0; double ad_c1; double d_ad_c1[ad_GRAD_MAX]; ad_c1 = h_d(x, d_x, d_ad_c1); <<0>> "
            "return ad_r0; } }");
  EXPECT_NE(p.plan.preamble.find("double h_d(double u, const double *du, double *dr);"), std::string::npos)
      << p.plan.preamble;
  // The same call without h_d has no source of derivatives for h, so it ends in an error that
  // names both remedies.
  Planned without = planOf("double h(double x);\ndouble f(double x) { return h(x); }\n");
  EXPECT_NE(without.errors.find("error: the function 'h' is not known to the chain: it cannot take an active "
                                "argument; define it in this file, or declare its derivative version 'h_d'"),
            std::string::npos)
      << without.errors;
}

// A function whose name a macro builds is the file's, under that name.
TEST(Plan, AFunctionNamedByAMacroIsDifferentiated) {
  // The name is pasted together as cm_enorm, a word that does not stand in the source text. The
  // header uses it, with the suffix put after the complete name.
  Planned p = planOf("#define FUNC(f) cm_##f\ndouble FUNC(enorm)(double x) { return x * x; }\n");
  ASSERT_TRUE(p.ok) << p.errors;
  ASSERT_EQ(p.plan.functions.size(), 1u);
  EXPECT_EQ(p.plan.functions[0].header, "double cm_enorm_d(double x, const double *d_x, double *d_return)");
  cfront::Options options;
  // Asking for the word that stands in the source does not match the function; the error has to
  // tell the name to give instead.
  options.functions = {"enorm"};
  Planned byWord = planOf("#define FUNC(f) cm_##f\ndouble FUNC(enorm)(double x) { return x * x; }\n", options);
  EXPECT_NE(byWord.errors.find("error: no function 'enorm' is defined in this file; a macro builds the name "
                               "'cm_enorm' from it: give --function cm_enorm\n"),
            std::string::npos)
      << byWord.errors;
}

// A local pointer into an active array, a moved pointer parameter and a
// work array: the companion d_p declared beside the pointer, moved with it
// in statements and for headers, allocated and freed with a work array,
// and left out where nothing reads it. The body of the last function of
// the source, worked out by hand.
TEST(Plan, PointersKeepTheirCompanionsInStep) {
  // The rule behind the table is that a pointer that moves by k doubles has a companion that moves
  // by k * ad_GRAD_MAX. Thus "--x" brings "d_x -= ad_GRAD_MAX", and both stand in one pair of
  // braces so that they remain a single statement.
  struct Case {
    // In a for header or a condition no statement fits, so the move and its companion are joined
    // by a comma. In a condition the pointer itself comes last, as in "(--p, d_p -= ad_GRAD_MAX,
    // p) > a", because the comparison must see its new value.
    const char* source;
    // A companion is missing where no derivatives are read through the pointer: "end" is only
    // compared, and a pointer into the static const table has none to offer. Without a target yet,
    // a companion starts at 0.
    const char* body;
  };
  // A work array's companion is allocated with calloc, so its derivatives start at zero, and has
  // ad_GRAD_MAX times the size. If that second allocation fails where the source tests its
  // pointer, the array is freed and set to 0, and the user's own test takes the failure. In the
  // case without such a test, the program reports and aborts. Each free releases both.
  const Case cases[] = {
      {"void f(double *a, int k)\n{\n    double *p = &a[k];\n    p[1] = *p;\n}\n",
       "{\n    double *p = &a[k]; double *d_p = d_a + k * ad_GRAD_MAX;\n    <<0>>\n}"},
      {"void f(double *x, int n)\n{\n    --x;\n    x[n] = 2.0 * x[1];\n}\n",
       "{\n    { --x; d_x -= ad_GRAD_MAX; }\n    <<0>>\n}"},
      {"void f(double *a, int n)\n{\n    double *p, *q;\n    p = a;\n    q = p;\n    q += n;\n    *q = *p;\n}\n",
       "{\n    double *p, *q; double *d_p = 0; double *d_q = 0;\n    { p = a; d_p = d_a; }\n    { q = p; d_q = d_p; }\n"
       "    { q += n; d_q += n * ad_GRAD_MAX; }\n    <<0>>\n}"},
      {"void f(double *a, double *b)\n{\n    double *p = a;\n    *p++ = b[0];\n    *--p += b[1];\n}\n",
       "{\n    double *p = a; double *d_p = d_a;\n    { p++; d_p += ad_GRAD_MAX; <<0>> }\n"
       "    { --p; d_p -= ad_GRAD_MAX; <<1>> }\n}"},
      {"double f(const double *a, int n)\n{\n    const double *p, *end;\n    double s = 1.0;\n    end = a + n;\n"
       "    for (p = a; p != end; ++p)\n        s *= *p;\n    return s;\n}\n",
       "{\n    const double *p, *end; const double *d_p = 0;\n    double s; double d_s[ad_GRAD_MAX]; <<0>>\n"
       "    { end = a + n; }\n    for ((p = a, d_p = d_a); p != end; (++p, d_p += ad_GRAD_MAX))\n        <<1>>\n"
       "    { double ad_r0; <<2>> return ad_r0; }\n}"},
      {"double f(const double *a, int n)\n{\n    double s = 0.0;\n    for (const double *p = a + 1; p < a + n; p++)\n"
       "        s += *p;\n    return s;\n}\n",
       "{\n    double s; double d_s[ad_GRAD_MAX]; <<0>>\n"
       "    for (const double *p = a + 1, *d_p = d_a + 1 * ad_GRAD_MAX; p < a + n; (p++, d_p += ad_GRAD_MAX))\n"
       "        <<1>>\n    { double ad_r0; <<2>> return ad_r0; }\n}"},
      {"double f(const double *a, int n)\n{\n    const double *p;\n    double s = 0.0;\n"
       "    for (p = a + n; --p > a; )\n        s += *p;\n    return s;\n}\n",
       "{\n    const double *p; const double *d_p = 0;\n    double s; double d_s[ad_GRAD_MAX]; <<0>>\n"
       "    for ((p = a + n, d_p = d_a + n * ad_GRAD_MAX); (--p, d_p -= ad_GRAD_MAX, p) > a; )\n        <<1>>\n"
       "    { double ad_r0; <<2>> return ad_r0; }\n}"},
      {"static void g(double *v) { v[0] = v[0] * 2.0; }\nvoid f(double *a, int k)\n{\n    g(a + k);\n    g(&a[1]);\n}\n",
       "{\n    g_d(a + k, d_a + k * ad_GRAD_MAX);\n    g_d(&a[1], d_a + 1 * ad_GRAD_MAX);\n}"},
      {"#include <stdlib.h>\nvoid f(double *a, int n)\n{\n    double *w = malloc(n * sizeof *w);\n    if (!w)\n"
       "        return;\n    w[0] = a[0];\n    a[1] = w[0];\n    free(w);\n}\n",
       "{\n    double *w = malloc(n * sizeof *w); double *d_w = w ? (double *) calloc(ad_GRAD_MAX, n * sizeof *w) : 0; "
       "if (w && !d_w) { free(w); w = 0; }\n    if (!w)\n        return;\n    <<0>>\n    <<1>>\n"
       "    { free(w); free(d_w); }\n}"},
      {"#include <stdlib.h>\nvoid f(double *a, int n)\n{\n    double *t;\n    t = calloc(n, sizeof(double));\n"
       "    t[0] = a[0];\n    a[1] = t[0];\n    free(t);\n}\n",
       "{\n    double *t; double *d_t = 0;\n    { t = calloc(n, sizeof(double)); "
       "d_t = t ? (double *) calloc(n, (sizeof(double)) * ad_GRAD_MAX) : 0; "
       "if (t && !d_t) { AD_ADJ_OUT_OF_MEMORY(n * (sizeof(double)) * ad_GRAD_MAX); abort(); } }\n    <<0>>\n    <<1>>\n"
       "    { free(t); free(d_t); }\n}"},
      {"#include <stdlib.h>\nvoid f(double *a, int n)\n{\n    double *w;\n    const double *p = a + n;\n"
       "    if ((w = malloc(8)) == NULL)\n        return;\n    while (--p > a)\n        w[0] = *p;\n    a[0] = w[0];\n"
       "    free(w);\n}\n",
       "{\n    double *w; double *d_w = 0;\n    const double *p = a + n; const double *d_p = d_a + n * ad_GRAD_MAX;\n"
       "    if (((w = malloc(8), d_w = w ? (double *) calloc(ad_GRAD_MAX, 8) : 0, (void) (w && !d_w && (free(w), w = 0, 1)), w)) "
       "== NULL)\n        return;\n    while ((--p, d_p -= ad_GRAD_MAX, p) > a)\n        <<0>>\n    <<1>>\n"
       "    { free(w); free(d_w); }\n}"},
      {"struct data { int n; double *y; };\nvoid f(struct data *d, double *x)\n{\n    double *y = d->y;\n"
       "    x[0] = y[1];\n}\n",
       "{\n    double *y = d->y; double *d_y = d_d->y;\n    <<0>>\n}"},
      {"struct cdata { const double *w; };\ndouble f(const struct cdata *c, double x)\n{\n"
       "    const double *w = c->w;\n    return w[0] * x;\n}\n",
       "{\n    const double *w = c->w;\n    { double ad_r0; <<0>> return ad_r0; }\n}"},
      // What a failed allocation does waits for the end of the run of
      // declarations, with the blocks of their initialisers.
      {"#include <stdlib.h>\ndouble f(const double *a)\n{\n    double *w = malloc(8);\n    double s = a[0];\n"
       "    if (!w)\n        return 0.0;\n    w[0] = s;\n    s = w[0];\n    free(w);\n    return s;\n}\n",
       "{\n    double *w = malloc(8); double *d_w = w ? (double *) calloc(ad_GRAD_MAX, 8) : 0;\n"
       "    double s; double d_s[ad_GRAD_MAX]; if (w && !d_w) { free(w); w = 0; } <<0>>\n"
       "    if (!w)\n        { double ad_r0; <<1>> return ad_r0; }\n    <<2>>\n    <<3>>\n"
       "    { free(w); free(d_w); }\n    { double ad_r1; <<4>> return ad_r1; }\n}"},
      {"static const double c[2] = {1.0, 2.0};\ndouble f(double x)\n{\n    const double *p = c;\n    return *(p + 1) * x;\n}\n",
       "{\n    const double *p = c;\n    { double ad_r0; <<0>> return ad_r0; }\n}"},
  };
  for (const auto& c : cases) {
    Planned p = planOf(c.source);
    ASSERT_TRUE(p.ok) << c.source << "\n" << p.errors;
    // The last function is the one under test: a case may define a helper such as g in front of
    // it, whose blocks then take the first numbers.
    EXPECT_EQ(body(p.plan, p.plan.functions.back()), c.body) << c.source;
  }
}

// With --reverse every pointer construct is refused where it stands,
// naming --reverse; plain array parameters and their elements go through.
TEST(Plan, ReverseModeRefusesPointersIntoArrays) {
  // A case with a null error must be accepted. Reading *a is one: it is treated as the element
  // a[0] and not as a pointer into the array, while *(a + 1) is refused at its inner expression.
  const struct {
    const char* source;
    const char* error;
  } cases[] = {
      {"double f(double *x) { --x; return x[1] * x[2]; }", "1:23: error: with --reverse, a pointer into an array"},
      {"double f(const double *a) { return *(a + 1) * a[0]; }", "1:38: error: with --reverse, a pointer into an array"},
      {"double f(const double *a) { return (a + 1)[0] * a[0]; }", "1:37: error: with --reverse, a pointer into an array"},
      {"double f(const double *a) { return *a * a[1]; }", nullptr},
  };
  cfront::Options reverse;
  reverse.reverse = true;
  for (const auto& c : cases) {
    Planned p = planOf(c.source, reverse);
    if (!c.error) {
      EXPECT_TRUE(p.ok) << c.source << "\n" << p.errors;
      continue;
    }
    EXPECT_FALSE(p.ok) << c.source;
    // The path of the temporary file is different each time, so the comparison starts behind
    // ".c:", at the line number.
    std::size_t colon = p.errors.find(".c:");
    ASSERT_NE(colon, std::string::npos) << p.errors;
    // Only the length of the expected text is compared, so the message may go on after it, but its
    // line and column must match exactly.
    EXPECT_EQ(p.errors.compare(colon + 3, std::strlen(c.error), c.error), 0) << c.source << "\n" << p.errors;
  }
}

// Refusals not covered by the golden cases, as a table: the source and
// the start of the expected error after "FILE:".
// A passive leaf is one attribute of the generator's input: a name of
// 1,988 characters (the reader's 2,000 less "NAME_A = " and " +]") fits,
// one more is refused at the name; a number has one character less
// ("VALUE_A").
TEST(Plan, APassiveLeafMustFitTheReadersAttribute) {
  // The sum for a name is 9 characters for "NAME_A = ", 1988 for the name and 3 for " +]", which
  // makes 2000. The second length goes one over.
  for (std::size_t length : {1988u, 1989u}) {
    // One "g" and length - 1 times "x" give a valid identifier of exactly the wanted length.
    std::string g = "g" + std::string(length - 1, 'x');
    Planned p = planOf("int " + g + ";\ndouble f(double x) { return x * " + g + "; }\n");
    if (length == 1988u) {
      EXPECT_TRUE(p.ok) << p.errors.substr(0, 200);
      continue;
    }
    EXPECT_FALSE(p.ok);
    EXPECT_NE(p.errors.find(".c:2:33: error: a name or passive expression of more than 1988 characters\n"),
              std::string::npos)
        << p.errors.substr(0, 200);
  }
  // With ".0" added the number has 1990 characters, above its limit of 1987: "VALUE_A = " is one
  // character longer than "NAME_A = ".
  std::string digits(1988, '1');
  Planned p = planOf("double f(double x) { return x * " + digits + ".0; }\n");
  EXPECT_NE(p.errors.find("error: a name or passive expression of more than 1987 characters"), std::string::npos)
      << p.errors.substr(0, 200);
}

// Many refusals stand beside a close relative that must be accepted, so that a check made too
// broad fails here as well as one that is lost. For instance, g_d as a local name is refused in a
// function that calls g, but accepted in a comment or in a function that does not call it.
TEST(Plan, Refusals) {
  const struct {
    // Most sources are one or two lines, so that the line and column in the expected error can be
    // counted by hand. A change to a source's text before the marked spot changes the column.
    const char* source;
    // Null means that the source must be planned without error. Otherwise this is the start of the
    // message behind "FILE:", with line and column, except where the complaint is about the whole
    // file: "nothing to differentiate" has no position and begins with " error:". For divisions
    // the limit is the reciprocal: 1 / 1e-310 is beyond the range of a double, 1 / 1e-300 is not.
    const char* error;
  } cases[] = {
      {"void f(double *a) { a++; a[0] = a[1]; }", nullptr},
      {"void f(double *a) { *(a + 1) = 2.0; }", nullptr},
      {"void f(double *a) { double *p = a; p[0] = 1.0; }", nullptr},
      {"void f(double *a) { double s = 0.0, *p = a; s = p[0]; a[0] = s; }",
       "1:38: error: declare the pointer 'p' in a declaration of its own, apart from 's'"},
      {"int h(int);\nvoid f(double *a, int n) { double *p = a + h(n); p[0] = 1.0; }",
       "2:44: error: a call or an assignment in the offset of a pointer into an active array"},
      {"#include <stdlib.h>\nvoid f(double *a, int n) { double *w = malloc(8); w = realloc(w, 16); w[0] = a[0]; }",
       "2:55: error: realloc of a work array of doubles is not supported"},
      {"#include <stdlib.h>\nvoid f(double *a) { free(a); }", "2:21: error: freeing the array parameter 'a'"},
      {"void f(double *a) { double *p = a; p = (double *)0; a[0] = 1.0; }", nullptr},
      {"#define N 2\nvoid f(double *a) { double *p = a + N; p[0] = a[1]; }", nullptr},
      {"#define FIRST(x) (&(x)[1])\nvoid f(double *a) { double *p = FIRST(a); p[0] = a[0]; }",
       "2:33: error: an address of doubles written by a macro is not supported ('FIRST(a)')"},
      {"double g[2];\nvoid f(double *a) { a = g; a[0] = 1.0; }",
       "2:25: error: the array parameter 'a' cannot point into passive data"},
      {"void f(double *a) { double *p; if (a[0] > 0) p[0] = a[0]; p = a; }",
       "1:46: error: the pointer 'p' is read before it is assigned a target in the order of the file"},
      {"void f(double *a) { double *p = a; *p++ = 2.0 * a[1]; *--p += a[0]; }", nullptr},
      {"void f(double *a, int n) { double *p = a; for (; p++ < a + n;) a[0] = *p; }",
       "1:50: error: moving the active pointer 'p' inside a for header is not supported"},
      {"void f(double *a) { int k = 0; double *p = a; while (*p++ > 0) k++; a[0] = k; }",
       "1:55: error: moving the active pointer 'p' inside a condition is not supported: move it in a statement"},
      {"double g(double x) { return x; }\nint f(double x) { return g(x) > 0; }",
       "2:26: error: a call of the differentiated function 'g' inside a return statement"},
      {"double f(double x) { static double s; s = x; return s; }", nullptr},
      {"double f(double x) { extern double g; return g * x; }", "1:36: error: an extern double inside a function"},
      {"double f(double x) { static const double c[2] = {1.0, 2.0}; return c[1] * x; }", nullptr},
      {"double f(double x) { static const double s = 2.0; return s * x; }", nullptr},
      {"void f(double *a) { double t[2][2]; t[0][0] = a[0]; }", "1:28: error: arrays of more than one dimension"},
      {"void f(double *a, double x) { double t[2] = {x, 1.0}; a[0] = t[0]; }",
       "1:45: error: an initialiser list with active values"},
      {"#include <stdio.h>\nvoid f(double x) { printf(\"%g\", x); }", nullptr},
      {"#include <stdio.h>\ndouble f(double x) { return x * printf(\"%g\", x); }",
       "2:33: error: the function 'printf' is not known to the chain"},
      {"#include <assert.h>\ndouble f(double x) { assert(x > 0.0); return x; }", nullptr},
      {"double f(double x) { int k = ({ 1; }); return x * k; }", "1:30: error: statement expressions are not"},
      {"#include <math.h>\ndouble f(double x) { return isnan(x) || signbit(x) ? -HUGE_VAL : x; }", nullptr},
      {"double f(double x, int n) { while ((x = x * 2.0) < n) ; return x; }",
       "1:37: error: an assignment to a double inside a condition"},
      // The * of the macro's body is not read from the text where the macro is used ("r = ").
      {"#define F(a) (a) * 2.0\ndouble f(double x) { double r; r = F(x); return r; }",
       "2:36: error: an operator on doubles written through a macro"},
      {"#define RETURN(v) { n = 0; return (v); }\nint n;\ndouble f(double x) { RETURN(x); }",
       "3:22: error: a return of a double through a macro is supported for a double variable only"},
      // The free of t's derivative object must go before the macro's return.
      {"#define DONE return\nvoid f(double *a) { double t[2]; t[0] = a[0]; a[1] = t[0]; if (a[0] > 0) DONE; }",
       "2:74: error: a return in a function with local arrays of doubles inside a macro expansion is not supported"},
      {"#define RETURN(v) return (v)\ndouble f(double x) { double t[1]; t[0] = x; double r = t[0]; RETURN(r); }",
       nullptr},
      {"static double sq(double u) { return u * u; }\nint f(int n) { return n; }\nchar g(char x) { return x; }",
       " error: no function defined in this file that is not static has a double parameter or result: there is nothing to differentiate"},
      {"double f(double x) { return x > 0 ? 1.0 : 2.0; }", nullptr},
      {"double f(double x, double y) { return x > 0 ? y : 2.0; }", nullptr},
      {"#define PICK(c, a, b) (c ? a : b)\ndouble f(double x, double y) { return PICK(x > 0, y, 2.0); }",
       "2:39: error: ?: with active operands written by a macro"},
      {"#define MAX(a, b) ((a) > (b) ? (a) : (b))\ndouble f(double x, double y) { return MAX(x * y, y); }",
       "2:39: error: an active argument of a macro such as MAX must be a double variable: assign 'x * y'"},
      {"int h(int);\ndouble f(double x, int n) { return x * (h(n) + 1); }",
       "2:41: error: a call of 'h' inside an assignment to a double"},
      {"int h(int);\nvoid f(double *a, int n) { a[h(n) + 1] = 1.0; }",
       "2:30: error: a call of 'h' inside an assignment to a double"},
      {"int h(int);\ndouble g[4];\nvoid f(double *a, int n) { a[0] = g[h(n)] * a[1]; }",
       "3:37: error: a call of 'h' inside an assignment to a double"},
      {"double f(double x) { return x * \"+]\"[0]; }", "1:33: error: the text '\"+]\"[0]' holds \"+]\""},
      {"double f_d(double x) { return x; }\ndouble f(double x) { return x; }",
       "2:8: error: the name of the derivative function, 'f_d', is already declared"},
      {"#define g_d 1\ndouble g(double x) { return x; }", "2:8: error: the name of the derivative function, 'g_d'"},
      {"/* g_d is g's derivative */\ndouble g(double x) { return x; }", nullptr},
      {"void g(double *v) { v[0] = v[0] * 2.0; }\nvoid f(const double *a, double *b) { g(a); b[0] = a[0]; }",
       "2:40: error: a const array passed to the non-const parameter 'v' of 'g'"},
      {"void g(const double *v, double *w) { w[0] = v[0]; }\nvoid f(double *a, double *b) { g(a, b); }", nullptr},
      {"typedef struct { const double *data; } vec;\ndouble get(const vec *v, int i);\n"
       "double f(const vec *v) { return get(v, 0) * get(v, 1); }",
       "3:8: error: 'f' reads none of its double parameters, so no output depends on them"},
      {"double f(double x, int n) { return n * 2.0; }", "1:8: error: 'f' reads none of its double parameters"},
      {"void fill(double *y, int n) { for (int i = 0; i < n; i++) y[i] = 0.0; }",
       "1:6: error: 'fill' reads none of its double parameters"},
      {"void fill(double *y) { y[0] = 0.0; }\ndouble f(double x) { double t[1]; fill(t); return x + t[0]; }",
       nullptr},
      {"double step(double x) { if (x > 0.0) return 1.0; return 0.0; }", nullptr},
      {"#define K 2.0\ndouble f(double x) { return K * x; }\n#undef K\n#define K 3.0\n",
       "3:1: error: an #undef of 'K', which the differentiated function 'f' reads before it, is not supported"},
      {"double f(double x) { return x; }\n#undef K\n", nullptr},
      {"double f(double x) { return x / 0.0; }", "1:33: error: a division of an active value by the constant 0.0"},
      {"double f(double x) { double y = x; y /= 0; return y; }",
       "1:41: error: a division of an active value by the constant 0 "},
      {"double f(double x) { return x / 1e-310; }", "1:33: error: a division of an active value by the constant"},
      {"double f(double x, double y) { return x / 1e-300 + 0.0 / y + 1.0 / 0.0; }", nullptr},
      {"double g(double x) { return x; }\ndouble f(double x) { double g_d = 1.0; return g(x) * g_d; }",
       "2:29: error: the name 'g_d' in 'f', which calls 'g', is not supported"},
      {"double g(double x) { return x; }\ndouble f(double x) { /* g_d */ return g(x); }", nullptr},
      {"double g(double x) { return x; }\ndouble h(double g_d) { return g_d; }", nullptr},
      {"double f(double *a, double x) { void *v = (void *)&a[1]; return x; }",
       "1:43: error: keeping the address of the active array 'a'"},
      {"struct h { double *p; };\nvoid f(double *a) { struct h q; q.p = a + 1; }",
       "2:39: error: keeping the address of the active array 'a'"},
      {"int h(double *);\nvoid f(double *a) { int n = h(a) + (int)(a[1] > 0); }", "2:29: error: the function 'h'"},
      {"void f(double *a) { long n = sizeof a; int m = (int)a[0]; a[0] = n + m; }", nullptr},
  };
  for (const auto& c : cases) {
    Planned p = planOf(c.source);
    // An accepted source is checked for success alone; what its plan contains is the business of
    // the other tests.
    if (!c.error) {
      EXPECT_TRUE(p.ok) << c.source << "\n" << p.errors;
      continue;
    }
    EXPECT_FALSE(p.ok) << c.source;
    std::size_t colon = p.errors.find(".c:");
    // Without the marker there is no position to compare from, so the test stops here and shows
    // what was written.
    ASSERT_NE(colon, std::string::npos) << p.errors;
    EXPECT_EQ(p.errors.compare(colon + 3, std::strlen(c.error), c.error), 0) << c.source << "\n" << p.errors;
    // A refused source leaves no statements behind, so a caller cannot take up half a plan.
    EXPECT_TRUE(p.plan.statements.empty());
  }
}


// --independent and --dependent: what the activity analysis leaves active
// shows in F_d's header (no derivative for a passive parameter) and body
// (a passive local keeps its declaration and statements as written).
struct ActivityCase {
  // Names the test instance, so it follows the same rule as the name of a RunCase: letters, digits
  // and underscores.
  const char* name;
  const char* source;
  std::vector<std::string> independents, dependents;  // empty: not given
  // Not 0 when f calls a helper defined before it: the helper is planned too and comes first.
  std::size_t function;                                // its index in the plan
  const char* header;
  const char* body;
};

// Prints the case's name with a failure, as for RunCase above.
void PrintTo(const ActivityCase& c, std::ostream* out) { *out << c.name; }

class Activity : public ::testing::TestWithParam<ActivityCase> {};

// Runs f under the lists of the case and compares the whole header and body, so a parameter or
// local that is wrongly active shows up as an additional derivative, and a wrongly passive one as
// a missing block.
TEST_P(Activity, LeavesActiveWhatLinksAnInputToAnOutput) {
  const ActivityCase& c = GetParam();
  cfront::Options options;
  // Only f is asked for, and the lists are given for f alone. A function it calls is drawn in by
  // the call.
  options.functions = {"f"};
  // A reference into the options, so that the four assignments below change what planOf receives.
  cfront::ActivityLists& lists = options.activity["f"];
  lists.independents = c.independents;
  // Whether a list was given is told apart from what it holds. The table has no case for a list
  // given but empty, so an empty one stands for "not given" here.
  lists.independentsGiven = !c.independents.empty();
  lists.dependents = c.dependents;
  lists.dependentsGiven = !c.dependents.empty();
  Planned p = planOf(c.source, options);
  ASSERT_TRUE(p.ok) << p.errors;
  // Guards the index of the next line.
  ASSERT_GT(p.plan.functions.size(), c.function);
  const cfront::Function& f = p.plan.functions[c.function];
  EXPECT_EQ(f.header, c.header);
  EXPECT_EQ(body(p.plan, f), c.body);
}

// In the loop, y[i] is written before s changes, yet s is active: y[0] is 0, y[1] is a[0] and y[2]
// is a[0] * h + a[1]. In the condition case h is listed as an input and still has no d_h, because
// it only selects the branch. In the last case w is active purely through the call of g_d, and the
// first block of f is 1 because g holds block 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, Activity,
    ::testing::Values(
        // s reaches y through the loop's next turn, h only through s's value.
        ActivityCase{"ALoopCarriesTheDependence",
                     "void f(const double *a, double *y, double h, int n)\n{\n    double s = 0.0;\n"
                     "    for (int i = 0; i < n; i++) {\n        y[i] = s;\n        s = s * h + a[i];\n    }\n}\n",
                     {"a"}, {}, 0, "void f_d(const double *a, const double *d_a, double *y, double *d_y, double h, int n)",
                     "{\n    double s; double d_s[ad_GRAD_MAX]; <<0>>\n    for (int i = 0; i < n; i++) {\n"
                     "        <<1>>\n        <<2>>\n    }\n}"},
        // h and t reach no output.
        ActivityCase{"AnInputThatReachesNoOutputIsPassive",
                     "double f(double x, double h)\n{\n    double t = h * 2.0;\n    (void) t;\n    return x * x;\n}\n", {},
                     {"return"}, 0, "double f_d(double x, const double *d_x, double h, double *d_return)",
                     "{\n    double t = h * 2.0;\n    (void) t;\n    { double ad_r0; <<0>> return ad_r0; }\n}"},
        // A condition picks a branch: no derivative of h flows.
        ActivityCase{"AConditionCarriesNoDerivative",
                     "void f(double x, double h, double *y)\n{\n    if (h > 0.0)\n        y[0] = x;\n    else\n"
                     "        y[0] = 2.0 * x;\n}\n",
                     {"x", "h"}, {}, 0, "void f_d(double x, const double *d_x, double h, double *y, double *d_y)",
                     "{\n    if (h > 0.0)\n        <<0>>\n    else\n        <<1>>\n}"},
        // w is written by g from x; c only scales.
        ActivityCase{"ACallOfADifferentiatedFunctionCarriesIt",
                     "static void g(const double *u, double *v) { v[0] = u[0] * u[0]; }\n"
                     "void f(const double *x, const double *c, double *y)\n{\n    double w[1];\n    g(x, w);\n"
                     "    y[0] = w[0] * c[0];\n}\n",
                     {"x"}, {}, 1, "void f_d(const double *x, const double *d_x, const double *c, double *y, double *d_y)",
                     "{\n    double w[1]; double ad_stack_w[AD_ADJ_ON_STACK(1 * ad_GRAD_MAX)]; double *d_w = "
                     "ad_adj_local(ad_stack_w, 1 * ad_GRAD_MAX);\n    g_d(x, d_x, w, d_w);\n    <<1>>\n"
                     "    ad_adj_local_free(d_w, ad_stack_w);\n}"}),
    [](const ::testing::TestParamInfo<ActivityCase>& info) { return std::string(info.param.name); });

}  // namespace
