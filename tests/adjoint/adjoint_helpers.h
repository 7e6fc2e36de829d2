// Helpers for the tests of the generator's rules: builders of the text form
// of small input trees, a reader that turns such text into nodes, a compact
// rendering of generated trees ("!!adj_1 = !!adj_1 + (c * !!adj_0)") so that
// expectations read like the tables of the design, and a fixture holding an
// Adjoint with the types its rules need.
//
// Rendering: a VAL_T over a VAR_T prints as the variable's name, a derivative
// reference named "adj" as D(x) (with [..] for each index list after the
// name), LOC_T and NAME_T as their NAME_A, CONST_T as its VALUE_A, binary
// operators infix with parentheses around nested operators, MINUS_T as a
// prefix "-", ASSGN_T as "l = r", a call as name(args). Everything else, and
// any node of an unexpected shape, prints as TYPE_NAME{name or value}(children),
// so a wrong type or a missing child never renders like the expected tree.
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "adjoint.h"
#include <zel/tree/text_reader.h>

namespace adjtest {

// ---- Text form of input trees ---------------------------------------------

inline std::string attr(const std::string& name, const std::string& value) {
  return "[+ " + name + " = " + value + " +] ";
}

inline std::string node(const std::string& type) { return "[ " + type + " ] "; }

// A node of the given type; each further argument is a child or an attribute.
template <class... Items>
std::string node(const std::string& type, const Items&... items) {
  std::string out = "[ " + type + " ";
  ((out += items), ...);
  return out + "] ";
}

inline std::string var(const std::string& name) { return node("VAR_T", attr("NAME_A", name)); }
inline std::string val(const std::string& name) { return node("VAL_T", var(name)); }
inline std::string deriv(const std::string& name) {
  return node("DERIV_T", attr("NAME_A", "adj"), var(name));
}
inline std::string loc(const std::string& name) { return node("LOC_T", attr("NAME_A", name)); }
inline std::string num(const std::string& text) { return node("CONST_T", attr("VALUE_A", text)); }
inline std::string assign(const std::string& l, const std::string& r) { return node("ASSGN_T", l, r); }
inline std::string add(const std::string& l, const std::string& r) { return node("ADD_T", l, r); }
inline std::string sub(const std::string& l, const std::string& r) { return node("SUB_T", l, r); }
inline std::string mul(const std::string& l, const std::string& r) { return node("MUL_T", l, r); }
inline std::string divide(const std::string& l, const std::string& r) { return node("DIV_T", l, r); }
inline std::string neg(const std::string& x) { return node("MINUS_T", x); }
// A call of the named routine with one LIST_T of arguments.
template <class... Args>
std::string call(const std::string& name, const Args&... args) {
  return node("CALL_T", node("NAME_T", attr("NAME_A", name)), node("LIST_T", args...));
}
template <class... Stmts>
std::string stmts(const Stmts&... s) {
  return node("STMTS_T", s...);
}

// Reads one tree from its text form. The nodes are never freed: the
// generator keeps every tree until the process ends, and so do the tests.
inline ZEL* read(const std::string& text) {
  static const ZEL prototype;
  std::istringstream in(text);
  std::string opening;
  EXPECT_TRUE(readWord(in, opening)) << text;
  ZEL* tree = text2ZEL(in, prototype);
  EXPECT_NE(tree, nullptr) << "unreadable test input: " << text;
  return tree;
}

// ---- Rendering of generated trees ------------------------------------------

inline std::string attrText(PCCTS_AST* n, const char* name) {
  const char* value = static_cast<ZEL*>(n)->getAttr(name);
  return value ? value : "";
}

inline std::vector<PCCTS_AST*> children(PCCTS_AST* n) {
  std::vector<PCCTS_AST*> out;
  for (PCCTS_AST* c = n->down(); c; c = c->right()) out.push_back(c);
  return out;
}

inline bool isBinary(int type) { return type == ADD_T || type == SUB_T || type == MUL_T || type == DIV_T; }

inline std::string show(PCCTS_AST* n, bool nested = false);

inline std::string joined(const std::vector<PCCTS_AST*>& nodes, const char* separator) {
  std::string out;
  for (size_t i = 0; i < nodes.size(); ++i) out += (i ? separator : "") + show(nodes[i]);
  return out;
}

inline std::string generic(PCCTS_AST* n) {
  std::string out = type2Name(n->type());
  std::string label = attrText(n, NAME_A);
  if (label.empty()) label = attrText(n, "VALUE_A");
  if (!label.empty()) out += "{" + label + "}";
  std::vector<PCCTS_AST*> kids = children(n);
  if (!kids.empty()) out += "(" + joined(kids, ", ") + ")";
  return out;
}

inline bool isNamedVar(PCCTS_AST* n) { return n && n->type() == VAR_T && !attrText(n, NAME_A).empty(); }

inline std::string show(PCCTS_AST* n, bool nested) {
  if (!n) return "<null>";
  std::vector<PCCTS_AST*> kids = children(n);
  const int type = n->type();
  if (type == LOC_T && kids.empty()) return attrText(n, NAME_A);
  if (type == NAME_T && kids.empty()) return attrText(n, NAME_A);
  if (type == CONST_T && kids.empty()) return attrText(n, "VALUE_A");
  if (type == VAL_T && kids.size() == 1 && isNamedVar(kids[0]) && attrText(n, NAME_A).empty())
    return attrText(kids[0], NAME_A);
  if (type == DERIV_T && !kids.empty() && isNamedVar(kids[0]) && attrText(n, NAME_A) == "adj") {
    std::string out = "D(" + attrText(kids[0], NAME_A) + ")";
    for (size_t i = 1; i < kids.size(); ++i) {
      if (kids[i]->type() != LIST_T) return generic(n);
      out += "[" + joined(children(kids[i]), ", ") + "]";
    }
    return out;
  }
  if (isBinary(type) && kids.size() == 2) {
    static const char* const symbol[] = {" + ", " - ", " * ", " / "};
    std::string out = show(kids[0], true) + symbol[type - ADD_T] + show(kids[1], true);
    return nested ? "(" + out + ")" : out;
  }
  if (type == MINUS_T && kids.size() == 1) {
    std::string out = "-" + show(kids[0], true);
    return nested ? "(" + out + ")" : out;
  }
  if (type == ASSGN_T && kids.size() == 2) return show(kids[0]) + " = " + show(kids[1]);
  if (type == CALL_T && kids.size() == 2 && kids[0]->type() == NAME_T && kids[1]->type() == LIST_T)
    return show(kids[0]) + "(" + joined(children(kids[1]), ", ") + ")";
  return generic(n);
}

// Every node of a sibling chain, in order.
inline std::vector<std::string> showAll(PCCTS_AST* list) {
  std::vector<std::string> out;
  for (PCCTS_AST* n = list; n; n = n->right()) out.push_back(show(n));
  return out;
}

// Attributes of a node in list order.
inline std::vector<std::pair<std::string, std::string>> attrsOf(PCCTS_AST* n) {
  std::vector<std::pair<std::string, std::string>> out;
  const AttrSystem* attrs = static_cast<ZEL*>(n)->attrs();
  if (!attrs) return out;
  for (Element* e = attrs->head(); e; e = e->getNext()) {
    const Attr* a = static_cast<const Attr*>(e->getData());
    out.emplace_back(a->name(), a->val().text());
  }
  return out;
}

// The text form of a tree, for comparing a copy with its source.
inline std::string textOf(PCCTS_AST* n) {
  std::ostringstream out;
  static_cast<ZEL*>(n)->ZEL2Text(out, DEFAULT_ZEL_VERSION);
  return out.str();
}

// The text form written for a tree given in the builders' text form.
inline std::string canonical(const std::string& text) { return textOf(read(text)); }

// The module's variable list as the driver writes it: "!!loc_0,!!adj_0,".
inline std::string varList(Adjoint& a) {
  ZELString names;
  a.buildVarList(names);
  return names.text();
}

// ---- Fixture ----------------------------------------------------------------

// An Adjoint without files, with the types "i", "adj" and "loc" declared as
// the driver declares them, and a fresh statement state.
class AdjointTest : public ::testing::Test {
 protected:
  AdjointTest() {
    a.declareType("i", 0, 0, "scalar");
    a.declareType("adj", 0, 1, "scalar");
    a.declareType("loc", 0, 1, "scalar");
    a.options.gradMaxName = "ad_GRAD_MAX";
    a.resetStatementState();
  }

  // Sweeps the expression given in text form with a statement adjoint
  // allocated first, as reverse does; returns the value expression.
  PCCTS_AST* sweep(const std::string& expression) {
    ZEL* tree = read(expression);
    ZEL* adj = a.allocAdjoint(1.0);
    PCCTS_AST* cursor = tree;
    PCCTS_AST* result = nullptr;
    a.expr(&cursor, &result, adj);
    return result;
  }

  // Runs the simplification pass over a statement list given in text form.
  PCCTS_AST* simplify(const std::string& list) {
    ZEL* tree = read(list);
    PCCTS_AST* cursor = tree;
    PCCTS_AST* result = nullptr;
    a.stmt_list2(&cursor, &result);
    return result;
  }

  // The statements of the simplified list.
  std::vector<std::string> simplified(const std::string& list) {
    PCCTS_AST* out = simplify(list);
    return out ? showAll(out->down()) : std::vector<std::string>{"<no list>"};
  }

  Adjoint a;
};

// Constants as getConst writes them.
inline const std::string ONE = "1.000000000000000e+00";
inline const std::string ZERO = "0.000000000000000e+00";
inline const std::string MINUS_ONE = "-1.000000000000000e+00";

}  // namespace adjtest
