// Drawing random statements and their start states.
#include "statement_generator.h"

#include <cmath>
#include <cstdio>

namespace numeric {

namespace {

// The draws below(4) and below(2) repeat the lengths of these arrays, so a name added here is not
// used until they change too.
const std::string ACTIVE[] = {"a", "b", "c", "y"};
const std::string PASSIVE[] = {"p", "q"};

// Divisors are at least this far from zero, and a subexpression is redrawn
// when its value grows beyond the bound.
constexpr double MIN_DIVISOR = 0.5;
constexpr double MAX_MAGNITUDE = 20.0;
constexpr int REDRAWS = 10;
// Assignments use depths 2 to 4, as below(MAX_DEPTH - 1) is added to 2.
constexpr int MAX_DEPTH = 4;

std::string node(const char* type, const std::string& inside) { return std::string("[ ") + type + " " + inside + " ] "; }

std::string named(const char* type, const std::string& name) {
  return node(type, "[+ NAME_A = " + name + " +]");
}

std::string format(const char* pattern, double value) {
  char text[64];
  std::snprintf(text, sizeof text, pattern, value);
  return text;
}

// The spellings of a constant. Only some contain a period and nothing after
// the number, which the simplifier folds; the others are still C numbers.
std::string spell(double value, uint32_t choice) {
  // Integral values get spellings without a fraction. For 2 the six choices give 2.0,
  // 2.000000000000000e+00, 2, 2e0, 2.00e+00 and 2.0f.
  bool integral = value == std::floor(value);
  switch (choice % 6) {
    case 0: {
      std::string text = format("%g", value);
      return text.find('.') == std::string::npos ? text + ".0" : text;
    }
    case 1: return format("%.15e", value);
    case 2: return integral ? format("%.0f", value) : format("%g", value);
    case 3: return integral ? format("%.0fe0", value) : format("%.3e", value);
    // Keeps three significant digits. The pool in constant() fits that exactly, as 0.25 becomes
    // 2.50e-01; a longer value would no longer match the value kept in its Fragment.
    case 4: return format("%.2e", value);
    default: return spell(value, 0) + "f";
  }
}

}  // namespace

std::string valueNode(const std::string& name) { return node("VAL_T", named("VAR_T", name)); }

std::string constantNode(const std::string& text) { return node("CONST_T", "[+ VALUE_A = " + text + " +]"); }

StatementGenerator::StatementGenerator(uint32_t seed, int gradientSize) : rng_(seed) {
  state_.gradientSize = gradientSize;
}

double StatementGenerator::uniform(double low, double high) {
  // Divides the draw by 2^32 to get a fraction from 0 up to but not including 1. A draw of
  // 2147483648 gives 0.5, so uniform(0.5, 2.0) returns 1.25.
  return low + (high - low) * (static_cast<double>(rng_()) / 4294967296.0);
}

// Magnitudes start at 0.5, so a lone variable is always large enough to serve as a divisor.
void StatementGenerator::randomState() {
  for (const std::string& name : ACTIVE) {
    state_.values[name] = (below(2) ? 1 : -1) * uniform(0.5, 2.0);
    std::vector<double>& d = state_.derivatives[name];
    d.resize(state_.gradientSize);
    for (double& component : d) component = uniform(-1.0, 1.0);
  }
  // Passive names get no derivative entry, so they must not be wrapped in a VAL_T, whose
  // evaluation looks one up.
  for (const std::string& name : PASSIVE) state_.values[name] = (below(2) ? 1 : -1) * uniform(0.5, 2.0);
}

const std::string& StatementGenerator::activeName() { return ACTIVE[below(4)]; }

GeneratedStatement StatementGenerator::next() {
  // Must come before the statement is drawn, since the expression functions compute their values
  // from this state to keep them within bounds.
  randomState();
  uint32_t kind = below(20);
  std::string text;
  if (kind < 12)
    text = assignment();
  else if (kind < 14)
    text = copy();
  else if (kind < 16)
    text = passiveAssignment();
  else
    text = intrinsic(kind < 18 ? 1 : 2);
  return {text, state_};
}

std::string StatementGenerator::assignment() {
  const std::string& target = activeName();
  // The expression may turn out to be a single leaf, so copies and constant right sides can come
  // from here as well as from their own functions.
  return node("ASSGN_T", valueNode(target) + expression(2 + below(MAX_DEPTH - 1), true).text);
}

std::string StatementGenerator::copy() {
  const std::string& target = activeName();
  return node("ASSGN_T", valueNode(target) + valueNode(activeName()));
}

// y = an expression of constants, passive variables and calls only.
std::string StatementGenerator::passiveAssignment() {
  const std::string& target = activeName();
  return node("ASSGN_T", valueNode(target) + expression(below(3), false).text);
}

// INTRINSIC_T{ARITY_A=k}(name, y, LIST_T(x1, [x2], p1, [p2])), the partials
// being constants or passive variables.
std::string StatementGenerator::intrinsic(int arity) {
  // Collected in two strings so that the list ends up with all arguments before all partials, the
  // order applyIntrinsic indexes. The partials are random and need not be the true derivatives of
  // the named function.
  std::string arguments, partials;
  for (int j = 0; j < arity; ++j) {
    arguments += valueNode(activeName());
    partials += below(2) ? constant().text : passiveVariable().text;
  }
  return node("INTRINSIC_T", "[+ ARITY_A = " + std::to_string(arity) + " +] " + named("NAME_T", arity == 1 ? "sin" : "pow") +
                                 valueNode(activeName()) + node("LIST_T", arguments + partials));
}

StatementGenerator::Fragment StatementGenerator::expression(int depth, bool active) {
  for (int attempt = 0; attempt < REDRAWS; ++attempt) {
    // Depth 0 always yields a leaf; above that, three draws in four yield an operation. Operands
    // pass through the same bound, so only the newest operation can push a value past it.
    Fragment f = depth > 0 && below(4) < 3 ? operation(depth, active) : leaf(active);
    if (std::fabs(f.value) <= MAX_MAGNITUDE) return f;
  }
  // Needs no check of its own: the largest magnitude a leaf can have is 8, from h(3, 3).
  return leaf(active);
}

// Builds the text and its value side by side. Out of twelve draws, one negates, three divide,
// three add, three subtract and two multiply.
StatementGenerator::Fragment StatementGenerator::operation(int depth, bool active) {
  uint32_t op = below(12);
  Fragment left = expression(depth - 1, active);
  if (op < 1) return {node("MINUS_T", left.text), -left.value};
  if (op < 4) {
    Fragment right = divisor(depth - 1, active);
    return {node("DIV_T", left.text + right.text), left.value / right.value};
  }
  Fragment right = expression(depth - 1, active);
  if (op < 7) return {node("ADD_T", left.text + right.text), left.value + right.value};
  if (op < 10) return {node("SUB_T", left.text + right.text), left.value - right.value};
  return {node("MUL_T", left.text + right.text), left.value * right.value};
}

// Redraws until the value is at least MIN_DIVISOR from zero, which turns away constants such as
// 0.0 and 0.25, and falls back to 2.0 when the attempts run out.
StatementGenerator::Fragment StatementGenerator::divisor(int depth, bool active) {
  for (int attempt = 0; attempt < REDRAWS; ++attempt) {
    Fragment f = expression(depth, active);
    if (std::fabs(f.value) >= MIN_DIVISOR) return f;
  }
  return {constantNode("2.0"), 2.0};
}

StatementGenerator::Fragment StatementGenerator::leaf(bool active) {
  // With active set, half the draws read an active variable. Otherwise those draws become
  // constants, which then take six of the eight kinds.
  uint32_t kind = below(8);
  if (active && kind < 4) return activeRead(activeName());
  if (kind < 6) return constant();
  if (kind < 7) return passiveVariable();
  return passiveCall();
}

StatementGenerator::Fragment StatementGenerator::constant() {
  static const double pool[] = {0.0, 1.0, -1.0, 2.0, 0.5, 3.0, 1.5, 0.25, -2.0};
  double value = pool[below(sizeof pool / sizeof pool[0])];
  return {constantNode(spell(value, below(6))), value};
}

StatementGenerator::Fragment StatementGenerator::passiveVariable() {
  const std::string& name = PASSIVE[below(2)];
  return {named("VAR_T", name), state_.values[name]};
}

// g(u) or h(u, v), each argument a passive variable or a constant.
StatementGenerator::Fragment StatementGenerator::passiveCall() {
  // Arguments are limited to variables and constants because callValue refuses anything else. The
  // value comes from the shared passive function, so g(1.5) counts as 1.75.
  Fragment u = below(2) ? passiveVariable() : constant();
  if (below(2)) {
    return {node("CALL_T", named("NAME_T", "g") + node("LIST_T", u.text)), zelcheck::passiveCall("g", {u.value})};
  }
  Fragment v = below(2) ? passiveVariable() : constant();
  return {node("CALL_T", named("NAME_T", "h") + node("LIST_T", u.text + v.text)),
          zelcheck::passiveCall("h", {u.value, v.value})};
}

StatementGenerator::Fragment StatementGenerator::activeRead(const std::string& name) {
  return {valueNode(name), state_.values[name]};
}

}  // namespace numeric
