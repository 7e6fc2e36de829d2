// Unit tests of the plan for structs: which struct parameters are active
// (their F_d header and derivative struct), the derivative object of each
// kind of member path, and the refusals of what the chain does not follow.
// The expected texts are worked out by hand from the derivative struct's
// layout (docs/c-subset.md).
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "cfront/make_plan.h"
#include "plan_of.h"

namespace {

const char* const PARTS =
    "struct Q { double a; double b[2]; };\n"
    "struct P { double k; double y[3]; int n; double *x; const double *c; struct Q q; struct Q qs[2];\n"
    "           float f; double m[2][2]; struct P *next; };\n";

// A struct with active members is active unless const; its derivative
// struct holds the active members only, a member struct's first.
TEST(StructPlan, ActiveStructParametersAndTheirDerivativeStructs) {
  // The cases vary how the struct arrives. Pointer, array and by-value forms are active, and const
  // on the struct makes the pointer and by-value forms passive, so no d_p appears. A struct passed
  // by value still has its derivative struct passed by pointer, and that pointer is to const.
  const struct {
    const char* function;
    // The whole header, compared exactly. Derivative objects directly follow their parameters, and
    // d_return comes last only when the function returns a double, so the void case has none.
    const char* header;
  } cases[] = {
      {"double f(struct P *p, double z) { return p->k * z; }",
       "double f_d(struct P *p, struct d_P *d_p, double z, const double *d_z, double *d_return)"},
      {"double f(struct P part[], double z) { return part[1].k * z; }",
       "double f_d(struct P part[], struct d_P *d_part, double z, const double *d_z, double *d_return)"},
      {"double f(struct P p, double z) { return p.k * z; }",
       "double f_d(struct P p, const struct d_P *d_p, double z, const double *d_z, double *d_return)"},
      {"double f(const struct P *p, double z) { return p->k * z; }",
       "double f_d(const struct P *p, double z, const double *d_z, double *d_return)"},
      {"double f(const struct P p, double z) { return p.k * z; }",
       "double f_d(const struct P p, double z, const double *d_z, double *d_return)"},
      {"void f(struct P *p) { p->k = p->k * p->k; }", "void f_d(struct P *p, struct d_P *d_p)"},
  };
  // The ASSERTs leave the whole test, not just the current case, because the lines after them
  // index functions[0]; the cases after a failed one are then not run.
  for (const auto& c : cases) {
    Planned p = planOf(std::string(PARTS) + c.function + "\n");
    ASSERT_TRUE(p.ok) << c.function << "\n" << p.errors;
    ASSERT_EQ(p.plan.functions.size(), 1u);
    EXPECT_EQ(p.plan.functions[0].header, c.header);
    // The expected header doubles as the flag for the preamble check: "struct d_P" occurs in it
    // exactly when the struct parameter is active, and a plain "struct P" does not match.
    bool active = std::strstr(c.header, "struct d_P") != nullptr;
    // One double becomes ad_GRAD_MAX entries and an array of three becomes 3 * ad_GRAD_MAX, while
    // pointers stay pointers. The members n, f, m and next are absent because they carry no
    // derivative. d_Q has to come first, since d_P holds it by value and C needs the complete type
    // there.
    const std::string structs =
        "struct d_Q { double a[ad_GRAD_MAX]; double b[2 * ad_GRAD_MAX]; };\n"
        "struct d_P { double k[ad_GRAD_MAX]; double y[3 * ad_GRAD_MAX]; double *x; const double *c; struct d_Q q; "
        "struct d_Q qs[2]; };\n";
    // Comparing with active tests both directions: the two structs must be present for an active
    // parameter and absent for a const one.
    EXPECT_EQ(p.plan.preamble.find(structs) != std::string::npos, active) << c.function << "\n" << p.plan.preamble;
  }
}

// Each member path's derivative object is the same path through the
// derivative struct.
TEST(StructPlan, AMemberPathsDerivativeObject) {
  // An index into doubles is scaled by ad_GRAD_MAX, while an index into structs is not, because
  // each derivative struct already holds its own directions: qs[i].b[j] becomes qs[i].b[j *
  // ad_GRAD_MAX]. A literal index 0 drops the offset, so y[0] gives plain d_p->y. For a by-value p
  // the dot turns into an arrow, as d_p is a pointer.
  const struct {
    const char* function;
    // The key in the function's name table. It is mostly the path as written, but *p->x is filed
    // as p->x[0].
    const char* name;
    const char* deriv;
  } cases[] = {
      {"double f(struct P *p, double z) { return p->k * z; }", "p->k", "d_p->k"},
      {"double f(struct P p, double z) { return p.k * z; }", "p.k", "d_p->k"},
      {"double f(struct P *p, int i) { return p->y[i + 1] * 2.0; }", "p->y[i + 1]", "(&d_p->y[(i + 1) * ad_GRAD_MAX])"},
      {"double f(struct P *p) { return p->y[0] * 2.0; }", "p->y[0]", "d_p->y"},
      {"double f(struct P *p, int i) { return p->x[i] * 2.0; }", "p->x[i]", "(&d_p->x[i * ad_GRAD_MAX])"},
      {"double f(struct P *p) { return *p->x * 2.0; }", "p->x[0]", "d_p->x"},
      {"double f(struct P *p, int i) { return p->c[i] * 2.0; }", "p->c[i]", "(&d_p->c[i * ad_GRAD_MAX])"},
      {"double f(struct P *p) { return p->q.a * 2.0; }", "p->q.a", "d_p->q.a"},
      {"double f(struct P *p, int i, int j) { return p->qs[i].b[j] * 2.0; }", "p->qs[i].b[j]",
       "(&d_p->qs[i].b[j * ad_GRAD_MAX])"},
      {"double f(struct P *part, int i) { return part[i].k * 2.0; }", "part[i].k", "d_part[i].k"},
      {"double f(struct P *p) { return (*p).k * 2.0; }", "(*p).k", "(*d_p).k"},
      {"double f(struct P *p, double z) { struct Q t; t.a = z * p->k; return t.a; }", "t.a", "d_t.a"},
      {"double f(double z) { struct Q t[2]; t[1].b[1] = z; return t[1].b[1]; }", "t[1].b[1]",
       "(&d_t[1].b[1 * ad_GRAD_MAX])"},
  };
  for (const auto& c : cases) {
    Planned p = planOf(std::string(PARTS) + c.function + "\n");
    ASSERT_TRUE(p.ok) << c.function << "\n" << p.errors;
    const auto& names = p.plan.functions[0].names;
    auto it = names.find(c.name);
    // Stops before the iterator is dereferenced, which would be undefined for a path that is not
    // in the table.
    ASSERT_NE(it, names.end()) << c.function;
    EXPECT_EQ(it->second.value, c.name);
    EXPECT_EQ(it->second.deriv, c.deriv) << c.function;
  }
}

// A local struct with active members gets its derivative struct beside
// it, zero; a whole struct copied copies its derivative struct; passive
// members and passive data stay as written.
TEST(StructPlan, ALocalStructsDerivativeStructIsDeclaredBesideIt) {
  // c points to a const struct, so its members are passive data even where they are doubles; only
  // z, t, u and s carry derivatives here.
  Planned p = planOf(std::string(PARTS) +
                     "double f(double z, const struct P *c) {\n"
                     "    struct Q t, u[2]; static struct Q s;\n"
                     "    t.a = z * c->k + c->y[c->n] + c->x[1] + c->q.a;\n"
                     "    u[0] = t; s.a = t.a; return u[1].a + s.a;\n"
                     "}\n");
  ASSERT_TRUE(p.ok) << p.errors;  // u[0] = t copies a whole struct, and its derivative struct
  // The edits' pieces are joined with a bar after each one, so the search below also fixes where
  // one piece ends and the next begins.
  std::string text;
  for (const cfront::Edit& e : p.plan.functions[0].edits)
    for (const cfront::Piece& piece : e.pieces) text += piece.text + "|";
  EXPECT_NE(text.find("|{ | d_u[0] = d_t; }|"), std::string::npos) << text;
  // The same function with the whole-struct copy replaced by a member assignment, so that the
  // plan's statements can be counted.
  p = planOf(std::string(PARTS) +
             "double f(double z, const struct P *c) {\n"
             "    struct Q t, u[2]; static struct Q s;\n"
             "    t.a = z * c->k + c->y[c->n] + c->x[1] + c->q.a;\n"
             "    u[1].a = t.a; s.a = t.a; return u[1].a + s.a;\n"
             "}\n");
  ASSERT_TRUE(p.ok) << p.errors;
  const cfront::Function& f = p.plan.functions[0];
  // Guards the two indexed reads below. The edits are expected in source order: the declaration of
  // t and u first, then that of s.
  ASSERT_GE(f.edits.size(), 2u);
  // The initialiser has one brace pair for each member of d_Q, a and b. For d_u only the first
  // element is spelled out; C sets the remaining one to zero.
  EXPECT_EQ(f.edits[0].pieces[0].text, " struct d_Q d_t = {{0}, {0}}; struct d_Q d_u[2] = {{{0}, {0}}};");
  // No initialiser is needed here, because C starts static objects at zero.
  EXPECT_EQ(f.edits[1].pieces[0].text, " static struct d_Q d_s;");
  // The four are the assignments to t.a, u[1].a and s.a, and the return.
  EXPECT_EQ(p.plan.statements.size(), 4u);
  // The passive operands keep their source spelling, including the index c->n, which is itself
  // read from the passive struct.
  EXPECT_NE(p.plan.statements[0].find("NAME_A = c->y[c->n] +]"), std::string::npos) << p.plan.statements[0];
  EXPECT_NE(p.plan.statements[0].find("NAME_A = c->x[1] +]"), std::string::npos) << p.plan.statements[0];
}

// An active struct goes to a differentiated function with its derivative
// struct.
TEST(StructPlan, AnActiveStructArgumentGoesWithItsDerivativeStruct) {
  // q + 1 is refused because it is neither a parameter or local itself nor the address of one or
  // of an element. The column points at that argument: g's second call opens at column 73, and its
  // first argument is at 75.
  Planned p = planOf(std::string(PARTS) +
                     "double g(struct Q *q, struct Q v) { return q->a * v.a; }\n"
                     "double f(struct Q *q, double z) { struct Q t; t.a = z; return g(q, t) + g(q + 1, t); }\n");
  ASSERT_FALSE(p.ok);
  EXPECT_NE(p.errors.find(":5:75: error: an active struct argument must be an active struct parameter or local"),
            std::string::npos)
      << p.errors;
  // The same call written as &q[1] is accepted, and the cases add &t and *q.
  p = planOf(std::string(PARTS) +
             "double g(struct Q *q, struct Q v) { return q->a * v.a; }\n"
             "double f(struct Q *q, double z) { struct Q t; t.a = z; return g(q, t) + g(&t, t) + g(&q[1], *q); }\n");
  ASSERT_TRUE(p.ok) << p.errors;
  // Functions are kept in source order, so index 0 is g and index 1 is f.
  const cfront::Function& f = p.plan.functions[1];
  std::string text;
  for (const cfront::Edit& e : f.edits)
    for (const cfront::Piece& piece : e.pieces) text += piece.text;
  // The derivative argument mirrors the value argument with a d_ name. Where the struct goes by
  // value its derivative still goes by address, so t is paired with &d_t and *q with &(*d_q).
  EXPECT_NE(text.find("g_d(q, d_q, t, &d_t, d_ad_c"), std::string::npos) << text;
  EXPECT_NE(text.find("g_d(&t, &d_t, t, &d_t, d_ad_c"), std::string::npos) << text;
  EXPECT_NE(text.find("g_d(&q[1], &d_q[1], *q, &(*d_q), d_ad_c"), std::string::npos) << text;
}

TEST(StructPlan, Refusals) {
  const struct {
    const char* function;
    const char* error;
  } cases[] = {
      {"double f(struct P *p, double z) { return p->m[0][1] * z; }",
       "4:42: error: reading 'p->m[0][1]' in active code is not supported: the member 'm' carries no derivative"},
      {"double f(struct P *p, double z) { return p->next->k * z; }",
       "4:51: error: reading 'p->next->k' in active code is not supported: the member 'next' carries no derivative"},
      {"double f(struct P *p, double z) { return (p + 1)->k * z; }",
       "4:51: error: reading '(p + 1)->k' in active code is not supported: the chain follows members only through"},
      {"union U { double d; long l; };\ndouble f(union U *u, double z) { return u->d * z; }",
       "5:44: error: reading 'u->d' in active code is not supported: the members of 'u' carry no derivatives"},
      {"struct P g;\nvoid f(double z) { g.k = z; }", "5:22: error: writing 'g.k' is not supported: it is a member of passive data"},
      {"double f(struct P p) { p.k = p.k * 2.0; return p.k; }",
       "4:26: error: writing 'p.k', a member of the struct parameter 'p' passed by value, is not supported"},
      {"void f(struct P *p, struct P *q) { *p = *q; }", nullptr},
      {"struct P make(int n);\nvoid f(struct P *p) { *p = make(1); }",
       "5:28: error: assigning from 'make(1)' is not supported: a whole struct with double members is assigned from"},
      {"void f(struct P p, struct P *q) { p = *q; }",
       "4:35: error: writing 'p', the struct parameter 'p' passed by value, is not supported"},
      {"void f(struct P *p, int n) { int i; for (i = 0; i < n; *p = p[1], i++) ; }",
       "4:56: error: assigning a whole struct with double members ('*p') is not supported"},
      {"void f(struct P *p) { p->x = p->x + 1; }", "4:23: error: moving the active pointer member 'p->x'"},
      {"double f(struct P *p, double z) { struct P *q = p; return q->k * z; }",
       "4:49: error: keeping the address of the active struct 'p' in another variable is not supported"},
      {"double f(struct P *p, int i, double z) { const struct Q *q = &p->qs[i]; return q->a * z; }", nullptr},
      {"double get(struct P *p);\ndouble f(struct P *p) { return get(p) * 2.0; }",
       "5:32: error: the function 'get' is not known to the chain"},
      {"double f(double z) { struct Q t = {z, {0.0, 1.0}}; return t.a; }",
       "4:35: error: an initialiser of a struct with double members that reads active values"},
      {"double f(double z) { struct Q t = {1.0, {0.0, 1.0}}; t.b[1] = t.a * z; return t.b[1]; }", nullptr},
      {"struct Q f(double z) { struct Q t; t.a = z; return t; }",
       "4:10: error: a function returning a struct with double members is not supported ('f')"},
      {"double g(struct P *p, int i);\ndouble f(struct P *p, double z) { return g(p, 1) * z; }",
       "5:42: error: the function 'g' is not known to the chain"},
      {"double norm(const double *a, int n);\ndouble f(struct P *p) { return norm(p->y, 3) * p->k; }",
       "5:32: error: the function 'norm' is not known to the chain"},
      {"double f(double *a, int n) { int k; double s = 0.0; for (k = 0; k < n; k++) s += a[k]; return s; }\n"
       "double g(struct P *p, const struct P *c) { return f(p->y, 3) + f(p->x, p->n) + f(c->x, 2); }",
       "5:85: error: an active array argument must be the name of a double array or pointer, or a double array or "
       "pointer member of an active struct"},
      {"double f(double *a, int n) { int k; double s = 0.0; for (k = 0; k < n; k++) s += a[k]; return s; }\n"
       "double g(struct P *p) { return f(p->c, 3); }",
       "5:37: error: a const array passed to the non-const parameter 'a' of 'f'"},
      {"double f(const double *a, int n) { return a[n - 1]; }\n"
       "double g(struct P *p) { return f(p->c, 3) * f(p->y, 2) + f(p->qs[1].b, 2); }", nullptr},
      {"struct R { struct { double a; } inner; double k; };\ndouble f(struct R *r, double x) { return r->inner.a * x; }",
       "5:51: error: reading 'r->inner.a' in active code is not supported: the member 'inner' carries no derivative"},
      {"double f(struct { double k; } *p, double z) { return p->k * z; }",
       "4:32: error: a struct with double members needs a tag or a typedef name"},
  };
  for (const auto& c : cases) {
    Planned p = planOf(std::string(PARTS) + c.function + "\n");
    // This has to come before the comparison, since strlen must not be given a null pointer.
    if (!c.error) {
      EXPECT_TRUE(p.ok) << c.function << "\n" << p.errors;
      continue;
    }
    EXPECT_FALSE(p.ok) << c.function;
    // Skips the file name in front of the position, so the expected texts do not depend on what
    // planOf calls its source.
    std::size_t colon = p.errors.find(".c:");
    // Without this stop, npos + 3 would wrap round to 2 and the comparison would start at an
    // unrelated place.
    ASSERT_NE(colon, std::string::npos) << p.errors;
    // Compares only as many characters as the expected text has, so a message may go on after it.
    // The start must match exactly, which makes the first error reported the one that counts.
    EXPECT_EQ(p.errors.compare(colon + 3, std::strlen(c.error), c.error), 0) << c.function << "\n" << p.errors;
  }
}

// With --reverse an active struct is refused where it is declared, naming
// the option; a const one is passive data there too.
TEST(StructPlan, ReverseModeRefusesActiveStructs) {
  cfront::Options reverse;
  reverse.reverse = true;
  // Column 20 is the parameter's name p, not the start of its type.
  Planned p = planOf(std::string(PARTS) + "double f(struct P *p, double z) { return p->k * z; }\n", reverse);
  EXPECT_NE(p.errors.find(":4:20: error: with --reverse, the struct parameter 'p', whose double members are active, "
                          "is not supported yet: declare it const if its members are passive data"),
            std::string::npos)
      << p.errors;
  // A local struct is refused at its own name as well, here column 31, although the function has
  // no struct parameter.
  p = planOf(std::string(PARTS) + "double f(double z) { struct Q t; t.a = z; return t.a; }\n", reverse);
  EXPECT_NE(p.errors.find(":4:31: error: with --reverse, the local struct 't'"), std::string::npos) << p.errors;
  // The counterpart to the first case: const alone makes the same function acceptable in reverse
  // mode.
  p = planOf(std::string(PARTS) + "double f(const struct P *p, double z) { return p->k * z; }\n", reverse);
  EXPECT_TRUE(p.ok) << p.errors;
}

}  // namespace
