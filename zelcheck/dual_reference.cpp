// Forward evaluation of input statements with dual numbers, and the forms
// of statement that get a block.
#include "dual_reference.h"

#include "block_evaluator.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace zelcheck {

namespace {

bool isOperator(int type) {
  return type == ADD_T || type == SUB_T || type == MUL_T || type == DIV_T || type == MINUS_T;
}

// The name of VAL_T(VAR_T{NAME_A}), or "" for any other node.
std::string valueName(ZEL* val) {
  if (!val || val->type() != VAL_T || !val->d() || val->d()->type() != VAR_T) return "";
  const char* name = attrText(val->d(), NAME_A);
  return name ? name : "";
}

// Why the generator's expression rule refuses e, or "" when it accepts it:
// expr: #(op expr [expr]) | #(VAL_T .) | passive, where MUL_T and DIV_T
// need both operands and every other operator its first.
std::string refusal(ZEL* e) {
  if (!e) return "an operand is missing";
  if (isOperator(e->type())) {
    std::string why = refusal(e->d());
    if (!why.empty()) return why;
    ZEL* right = e->d()->r();
    if (right || e->type() == MUL_T || e->type() == DIV_T) return refusal(right);
    return "";
  }
  if (e->type() == VAL_T) return e->d() ? "" : "a value without a variable";
  if (e->isConstNode()) return "";
  return std::string(type2Name(e->type())) + " in an expression";
}

void collectReads(ZEL* e, std::vector<std::string>& out) {
  if (!e) return;
  if (e->type() == VAL_T) {
    std::string name = valueName(e);
    if (!name.empty()) out.push_back(name);
    return;
  }
  if (!isOperator(e->type())) return;  // passive subtrees carry no active reads
  collectReads(e->d(), out);
  if (e->d()) collectReads(e->d()->r(), out);
}

void sortUnique(std::vector<std::string>& names) {
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
}

// An intrinsic's ARITY_A as the generator reads it; 0 when missing.
int arityOf(ZEL* stmt) {
  int arity = 0;
  stmt->getAttr(ARITY_A, &arity);
  return arity;
}

// A value and its derivative vector, each with its scale: the sum of the
// absolute values of the terms that make it, as if every subtraction were
// an addition of positive numbers (for a quotient a / b, the scale of a
// over |b|, times b's scale over |b|, since cancelling terms in b are
// amplified as much). A number's scale is its size unless terms cancel,
// and rounding errors, of both evaluations, stay below the scale times a
// few units in the last place.
struct Dual {
  double value = 0.0;
  double scale = 0.0;
  std::vector<double> derivative;
  std::vector<double> scales;
};

class DualEvaluator {
 public:
  explicit DualEvaluator(ProgramState& state) : state_(state) {}

  Dual eval(ZEL* e) {
    switch (e->type()) {
      case VAL_T: {
        std::string name = valueName(e);
        if (name.empty()) throw NotEvaluable("a value that names no variable");
        Dual leaf{state_.value(name), 0.0, state_.derivative(name), {}};
        leaf.scale = std::fabs(leaf.value);
        if (!state_.valueScales.empty()) leaf.scale = state_.valueScale(name);
        auto kept = state_.derivativeScales.empty() ? state_.derivativeScales.end() : state_.derivativeScales.find(name);
        if (kept != state_.derivativeScales.end() && kept->second.size() == leaf.derivative.size()) {
          leaf.scales = kept->second;
        } else {
          leaf.scales.resize(leaf.derivative.size());
          for (size_t i = 0; i < leaf.scales.size(); ++i) leaf.scales[i] = std::fabs(leaf.derivative[i]);
        }
        return leaf;
      }
      case MINUS_T: {
        operands(e, 1);
        Dual a = eval(e->d());
        a.value = -a.value;
        for (double& d : a.derivative) d = -d;
        return a;
      }
      case ADD_T:
      case SUB_T:
      case MUL_T:
      case DIV_T: return binary(e);
      default: {
        double scale = 0.0;
        double value = passiveValue(e, &scale);
        return passive(value, scale);
      }
    }
  }

  // The value of a passive node: constants, passive variables and calls;
  // scale, when given, gets its scale.
  double passiveValue(ZEL* e, double* scale = nullptr) {
    double value = passiveNodeValue(e, scale);
    if (scale && *scale < std::fabs(value)) *scale = std::fabs(value);
    return value;
  }

 private:
  double passiveNodeValue(ZEL* e, double* scale) {
    switch (e->type()) {
      case CONST_T:
      case ICONST_T: {
        const char* text = attrText(e, VALUE_A);
        if (!text) throw NotEvaluable("a constant without a value");
        try {
          return constantValue(text, state_.gradientSize);
        } catch (const EvaluationError&) {
          throw NotEvaluable(std::string("constant \"") + text + "\" is not a C number");
        }
      }
      case VAR_T: {
        const char* name = attrText(e, NAME_A);
        if (!name) throw NotEvaluable("a VAR_T without a name");
        if (scale) *scale = state_.valueScale(name);
        return state_.value(name);
      }
      case CALL_T: return callValue(e);
      case LOC_T: {
        const char* name = attrText(e, NAME_A);
        if (!name || e->d()) throw NotEvaluable("a LOC_T that is not a named leaf");
        if (scale) *scale = state_.valueScale(name);
        return state_.value(name);
      }
      case ARRAY_T: return elementValue(e);
      default:
        if (isOperator(e->type()) || e->type() == VAL_T) {
          Dual d = eval(e);
          if (scale) *scale = d.scale;
          return d.value;
        }
        throw NotEvaluable(std::string(type2Name(e->type())) + " has no value here");
    }
  }

  Dual passive(double value, double scale) const {
    std::vector<double> zero(state_.gradientSize, 0.0);
    return {value, std::max(scale, std::fabs(value)), zero, zero};
  }

  // An operator with another number of operands than its own is malformed
  // input: the generator copies it as it stands, and it means nothing.
  static void operands(ZEL* e, int count) {
    int n = 0;
    for (ZEL* c = e->d(); c; c = c->r()) ++n;
    if (n != count)
      throw NotEvaluable(std::string(type2Name(e->type())) + " with " + std::to_string(n) +
                         (n == 1 ? " operand" : " operands"));
  }

  // l + r, l - r, l * r, l / r, with their scales.
  Dual binary(ZEL* e) {
    operands(e, 2);
    Dual a = eval(e->d());
    Dual b = eval(e->d()->r());
    double da = 1.0, db = 1.0;        // the partials
    double sa = 1.0, sb = 1.0;        // their scales
    double amplified = 1.0;           // how a quotient amplifies its terms' scales
    switch (e->type()) {
      case ADD_T:
        a.value += b.value;
        a.scale += b.scale;
        break;
      case SUB_T:
        a.value -= b.value;
        a.scale += b.scale;
        db = -1.0;
        break;
      case MUL_T:
        da = b.value;
        db = a.value;
        sa = b.scale;
        sb = a.scale;
        a.value *= b.value;
        a.scale *= b.scale;
        break;
      default: {
        if (b.value == 0.0) throw DivisionByZero("division by zero");
        double size = std::fabs(b.value);
        amplified = b.scale / size;
        da = 1.0 / b.value;
        a.value /= b.value;
        db = -a.value / b.value;
        sa = 1.0 / size;
        sb = a.scale / size / size;
        a.scale = a.scale / size * amplified;
      }
    }
    for (int i = 0; i < state_.gradientSize; ++i) {
      double scale = (sa * a.scales[i] + sb * b.scales[i]) * amplified;
      a.derivative[i] = da * a.derivative[i] + db * b.derivative[i];
      a.scales[i] = scale;
    }
    return a;
  }

  // ARRAY_T(VAR_T{NAME_A=a}, LIST_T(indices)): one input per distinct element.
  double elementValue(ZEL* e) {
    ZEL* array = e->d();
    ZEL* list = array ? array->r() : nullptr;
    if (!array || array->type() != VAR_T || !attrText(array, NAME_A) || !list || list->type() != LIST_T || list->r())
      throw NotEvaluable("an ARRAY_T without a named array and an index list");
    std::vector<double> indices;
    for (ZEL* i = list->d(); i; i = i->r()) indices.push_back(passiveValue(i));
    return state_.value(elementName(attrText(array, NAME_A), indices));
  }

  // CALL_T(NAME_T{NAME_A=f}, LIST_T(args)): passive, of its arguments' values.
  double callValue(ZEL* call) {
    ZEL* name = call->d();
    ZEL* list = name ? name->r() : nullptr;
    if (!name || name->type() != NAME_T || !attrText(name, NAME_A) || !list || list->type() != LIST_T)
      throw NotEvaluable("a call without a name and an argument list");
    std::vector<double> args;
    for (ZEL* a = list->d(); a; a = a->r()) args.push_back(passiveValue(a));
    return passiveCall(attrText(name, NAME_A), args);
  }

  ProgramState& state_;
};

// y's derivative becomes sum_j p_j D(x_j); an argument that is not a
// variable adds nothing.
void applyIntrinsic(ZEL* stmt, ProgramState& state) {
  int arity = arityOf(stmt);
  ZEL* y = stmt->d()->r();
  std::string target = valueName(y);
  if (target.empty()) throw NotEvaluable("the intrinsic's result names no variable");
  ZEL* x = y->r()->d();
  ZEL* p = static_cast<ZEL*>(x->sibling_index(arity + 1));
  DualEvaluator evaluator(state);
  std::vector<double> sum(state.gradientSize, 0.0), scales(state.gradientSize, 0.0);
  for (int j = 0; j < arity; ++j, x = x->r(), p = p->r()) {
    double scale = 0.0;
    double partial = evaluator.passiveValue(p, &scale);
    std::string name = valueName(x);
    if (name.empty()) continue;
    const std::vector<double>& dx = state.derivative(name);
    auto kept = state.derivativeScales.find(name);
    for (int i = 0; i < state.gradientSize; ++i) {
      size_t k = static_cast<size_t>(i);
      sum[i] += partial * dx[k];
      double size = std::fabs(dx[k]);
      scales[i] += scale * (kept != state.derivativeScales.end() && k < kept->second.size() ? kept->second[k] : size);
    }
  }
  state.derivative(target) = sum;
  state.setDerivativeScales(target, scales);
}

}  // namespace

std::vector<std::string> inputTemporaries(ZEL* stmt) {
  std::vector<std::string> names;
  std::vector<ZEL*> stack;
  if (stmt->d()) stack.push_back(stmt->d());
  while (!stack.empty()) {
    ZEL* n = stack.back();
    stack.pop_back();
    if (n->r()) stack.push_back(n->r());
    if (n->d()) stack.push_back(n->d());
    const char* name = n->type() == LOC_T ? attrText(n, NAME_A) : nullptr;
    if (name) names.push_back(name);
  }
  sortUnique(names);
  return names;
}

StatementShape shapeOf(ZEL* stmt) {
  StatementShape shape;
  if (stmt->type() == INTRINSIC_T) {
    ZEL* y = stmt->d() ? stmt->d()->r() : nullptr;
    ZEL* list = y ? y->r() : nullptr;
    shape.target = valueName(y);
    int arity = arityOf(stmt);
    int children = list && list->d() ? list->d()->nsiblings() : 0;
    if (!list) {
      shape.leftOutBecause = "an intrinsic without its argument list";
    } else if ((arity != 1 && arity != 2) || children < 2 * arity) {
      shape.leftOutBecause = "an intrinsic that fits neither layout";
    } else {
      shape.form = Form::Intrinsic;
      ZEL* x = list->d();
      for (int j = 0; j < arity; ++j, x = x->r()) {
        std::string name = valueName(x);
        if (!name.empty()) shape.activeReads.push_back(name);
      }
      sortUnique(shape.activeReads);
    }
    return shape;
  }
  if (stmt->type() != ASSGN_T) {
    shape.leftOutBecause = std::string(type2Name(stmt->type())) + " is neither an assignment nor an intrinsic";
    return shape;
  }
  ZEL* lhs = stmt->d();
  if (!lhs) {
    shape.leftOutBecause = "an assignment without children";
    return shape;
  }
  shape.target = lhs->type() == VAR_T && attrText(lhs, NAME_A) ? attrText(lhs, NAME_A) : valueName(lhs);
  ZEL* rhs = lhs->r();
  if (lhs->type() == VAL_T && rhs && rhs->type() == VAL_T) {
    shape.form = Form::Copy;
  } else {
    shape.leftOutBecause = refusal(rhs);
    if (shape.leftOutBecause.empty() && lhs->type() != VAL_T)
      shape.leftOutBecause = std::string("the assigned node is ") + type2Name(lhs->type()) + ", not VAL_T";
    if (!shape.leftOutBecause.empty()) return shape;
    shape.form = Form::Assignment;
  }
  collectReads(rhs, shape.activeReads);
  sortUnique(shape.activeReads);
  return shape;
}

void applyReference(ZEL* stmt, ProgramState& state) {
  if (stmt->type() == INTRINSIC_T) return applyIntrinsic(stmt, state);
  std::string target = valueName(stmt->d());
  if (target.empty()) throw NotEvaluable("the assigned value names no variable");
  Dual result = DualEvaluator(state).eval(stmt->d()->r());
  state.value(target) = result.value;
  state.derivative(target) = result.derivative;
  state.setValueScale(target, result.scale);
  state.setDerivativeScales(target, result.scales);
}

}  // namespace zelcheck
