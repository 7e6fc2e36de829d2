// Unit tests of which local derivative objects keep their zeroing: one
// that the statements after its declaration write whole before anything
// reads it is declared without "= {0}"; every other keeps it, so that an
// element read before it is written has derivative 0. Each case says which
// by hand, from the rules of cfront/walk/first_writes.h.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "cfront/make_plan.h"

namespace {

// Whether the derivative object of the local t of the last function of
// source is declared zeroed: "d_t[...] = {0};" in its edits, or for an
// array its stack part's, "ad_stack_t[...] = {0};".
bool zeroed(const std::string& source, std::string& errors) {
  cfront::Plan plan;
  std::ostringstream messages;
  if (!cfront::makePlanOfText("first_writes.c", source, {}, plan, messages)) {
    errors = messages.str();
    return false;
  }
  std::string text;
  for (const cfront::Edit& e : plan.functions.back().edits)
    for (const cfront::Piece& p : e.pieces) text += p.text;
  std::size_t at = text.find(" ad_stack_t[");
  if (at == std::string::npos) at = text.find(" d_t[");
  if (at == std::string::npos) {
    errors = "no d_t in: " + text;
    return false;
  }
  return text.compare(text.find(']', at), 8, "] = {0};") == 0;
}

TEST(FirstWrites, ALocalWrittenWholeBeforeItIsReadIsNotZeroed) {
  struct Case {
    const char* body;
    bool zeroed;
  };
  const Case cases[] = {
      // written element by element, then read
      {"double t[2]; t[0] = x; t[1] = x * t[0]; return t[0] + t[1];", false},
      {"double t[2]; t[1] = x; t[0] = 2.0; return t[0] * t[1];", false},
      // an element read before it is written
      {"double t[2]; t[0] = x; t[1] = t[1] + x; return t[0];", true},
      {"double t[2]; t[0] = t[1]; t[1] = x; return t[0];", true},
      // not every element
      {"double t[3]; t[0] = x; t[1] = x; return t[0] + t[1];", true},
      // a counted loop over every element, and one that is too short
      {"double t[3]; int i; for (i = 0; i < 3; i++) t[i] = x * i; return t[2];", false},
      {"double t[3]; for (int i = 0; i < 3; ++i) { double u = x; t[i] = u * t[i]; } return t[2];", true},
      {"double t[3]; int i; for (i = 0; i < 2; i++) t[i] = x; return t[0];", true},
      {"double t[3]; int i; for (i = 0; i < 3; i++) { t[i] = x; i = i + 0; } return t[0];", true},
      // a write that may not happen, a way in past the writes
      {"double t[1]; if (x > 0) t[0] = x; return t[0];", true},
      {"double t[1]; goto in; t[0] = x; in: return t[0];", true},
      // a scalar
      {"double t; t = x * x; return t;", false},
      {"double t; if (x > 1.0) t = x; return t;", true},
      {"double t, u = t; t = x; return t + u;", true},
      // a use the analysis does not follow
      {"double t[2]; int i = 1; t[0] = x; t[i] = x; return t[0];", true},
  };
  for (const Case& c : cases) {
    std::string errors;
    bool z = zeroed(std::string("double f(double x)\n{\n    ") + c.body + "\n}\n", errors);
    EXPECT_EQ(errors, "") << c.body;
    EXPECT_EQ(z, c.zeroed) << c.body;
  }
}

// A call writes an array whole when the differentiated function writes
// its parameter's elements first, and only then.
TEST(FirstWrites, ACallWritesWhatItsFunctionWritesFirst) {
  struct Case {
    const char* callee;
    const char* call;
    bool zeroed;
  };
  const Case cases[] = {
      {"f[0] = x; f[1] = x * f[0];", "g(x, t);", false},
      {"int i; for (i = 0; i < 4; i++) f[i] = x;", "g(x, t);", false},
      {"f[0] = x;", "g(x, t);", true},
      {"f[1] = f[0]; f[0] = x;", "g(x, t);", true},
      {"if (x > 0) return; f[0] = x; f[1] = x;", "g(x, t);", true},
      // the array passed twice: the call may read it through the other
      {"f[0] = x; f[1] = x;", "t[0] = x; h(t, t);", true},
  };
  for (const Case& c : cases) {
    std::string errors;
    std::string source = std::string("void g(double x, double *f)\n{\n    ") + c.callee +
                         "\n}\nvoid h(double *f, double *e)\n{\n    f[0] = e[0];\n    f[1] = 1.0;\n}\n"
                         "double k(double x)\n{\n    double t[2];\n    " + c.call + "\n    return t[0] + t[1];\n}\n";
    bool z = zeroed(source, errors);
    EXPECT_EQ(errors, "") << c.callee;
    EXPECT_EQ(z, c.zeroed) << c.callee << " / " << c.call;
  }
}

}  // namespace
