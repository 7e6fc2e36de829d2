// Forward evaluation of input statements with dual numbers.
#include "dual_reference.h"

#include <string>
#include <vector>

#include "block_evaluator.h"

namespace numeric {

namespace {

// A value paired with its derivative vector. The evaluator gives each vector gradientSize entries,
// which combine relies on when it indexes both operands.
struct Dual {
  double value = 0.0;
  std::vector<double> derivative;
};

// Computes an expression bottom-up, each node from the duals of its children. It holds the state
// by reference and only reads it, so in y = y * x the right side still sees the old y.
class DualEvaluator {
 public:
  explicit DualEvaluator(const ProgramState& state) : state_(state) {}

  Dual eval(ZEL* e) {
    if (!e) throw EvaluationError("reference: missing operand");
    switch (e->type()) {
      case VAL_T: {
        std::string name = variableName(e->d());
        // A VAL_T brings its stored derivative along, while a bare VAR_T counts as passive and
        // gets zeros. A name absent from either map makes at() throw std::out_of_range, not
        // EvaluationError.
        return {state_.values.at(name), state_.derivatives.at(name)};
      }
      case VAR_T: return passive(state_.values.at(variableName(e)));
      case CONST_T: return passive(constantValue(e->getAttr(VALUE_A), state_.gradientSize));
      case CALL_T: return passive(callValue(e));
      // Without a value pointer, combine returns da * a.value, here the negated operand. The
      // passive zero only supplies a second vector of the right length.
      case MINUS_T: return combine(eval(e->d()), -1.0, passive(0.0), 0.0, nullptr);
      case ADD_T:
      case SUB_T:
      case MUL_T:
      case DIV_T: return binary(e);
      default: throw EvaluationError("reference: unexpected node " + treeText(e));
    }
  }

 private:
  Dual passive(double value) const { return {value, std::vector<double>(state_.gradientSize, 0.0)}; }

  static std::string variableName(ZEL* var) {
    if (!var || var->type() != VAR_T || !var->getAttr(NAME_A))
      throw EvaluationError("reference: expected a named VAR_T");
    return var->getAttr(NAME_A);
  }

  // The result's value, with derivative da * a' + db * b'.
  Dual combine(const Dual& a, double da, const Dual& b, double db, const double* value) {
    Dual out;
    out.value = value ? *value : da * a.value;
    out.derivative.resize(state_.gradientSize);
    for (int i = 0; i < state_.gradientSize; ++i) out.derivative[i] = da * a.derivative[i] + db * b.derivative[i];
    return out;
  }

  Dual binary(ZEL* e) {
    Dual a = eval(e->d());
    Dual b = eval(e->d()->r());
    double v = 0.0;
    switch (e->type()) {
      case ADD_T: v = a.value + b.value; return combine(a, 1.0, b, 1.0, &v);
      case SUB_T: v = a.value - b.value; return combine(a, 1.0, b, -1.0, &v);
      case MUL_T: v = a.value * b.value; return combine(a, b.value, b, a.value, &v);
      // For v = a / b the partials are 1 / b and -v / b. With a = 1 and b = 2, v is 0.5 and the
      // factors are 0.5 and -0.25.
      default: v = a.value / b.value; return combine(a, 1.0 / b.value, b, -v / b.value, &v);
    }
  }

  // Passive calls take passive arguments only, so their derivative is zero.
  double callValue(ZEL* call) {
    std::vector<double> args;
    // The call's first child is its name and the next sibling the argument list. Nested calls and
    // operators are refused too, even if they are passive.
    for (ZEL* a = call->d()->r()->d(); a; a = a->r()) {
      if (a->type() != VAR_T && a->type() != CONST_T) throw EvaluationError("reference: active call argument");
      args.push_back(eval(a).value);
    }
    return passiveCall(call->d()->getAttr(NAME_A), args);
  }

  const ProgramState& state_;
};

// A partial of an intrinsic: a constant or a passive variable, with no children.
double leafValue(ZEL* leaf, const ProgramState& state) {
  if (leaf->d()) throw EvaluationError("reference: an intrinsic's partial must be a leaf");
  if (leaf->type() == CONST_T) return constantValue(leaf->getAttr(VALUE_A), state.gradientSize);
  if (leaf->type() == VAR_T) return state.values.at(leaf->getAttr(NAME_A));
  throw EvaluationError("reference: an intrinsic's partial must be CONST_T or VAR_T");
}

void applyIntrinsic(ZEL* stmt, ProgramState& state) {
  int arity = 0;
  stmt->getAttr(ARITY_A, &arity);
  ZEL* y = stmt->d()->r();
  ZEL* args = y->r()->d();
  std::vector<double> sum(state.gradientSize, 0.0);
  for (int j = 0; j < arity; ++j) {
    ZEL* x = static_cast<ZEL*>(args->sibling_index(j + 1));
    // The list holds all arguments first, then all partials, counted from 1. For arity 2 and j =
    // 1, x is entry 2 and its partial entry 4.
    ZEL* p = static_cast<ZEL*>(args->sibling_index(arity + j + 1));
    double partial = leafValue(p, state);
    const std::vector<double>& dx = state.derivatives.at(x->d()->getAttr(NAME_A));
    for (int i = 0; i < state.gradientSize; ++i) sum[i] += partial * dx[i];
  }
  // Stored only after the loop, because y may also be one of the arguments and its old derivative
  // must be read until then.
  state.derivatives.at(y->d()->getAttr(NAME_A)) = sum;
}

}  // namespace

void applyReference(ZEL* stmt, ProgramState& state) {
  if (stmt->type() == INTRINSIC_T) return applyIntrinsic(stmt, state);
  if (stmt->type() != ASSGN_T) throw EvaluationError("reference: unexpected statement " + treeText(stmt));
  // The whole right side is evaluated before either map is written, so a target that occurs in its
  // own expression is read with its start value.
  Dual result = DualEvaluator(state).eval(stmt->d()->r());
  const char* name = stmt->d()->d()->getAttr(NAME_A);
  state.values.at(name) = result.value;
  state.derivatives.at(name) = result.derivative;
}

}  // namespace numeric
