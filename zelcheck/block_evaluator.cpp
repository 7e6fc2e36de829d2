// Running generated blocks: statements, expressions, temporaries and the
// derivative vectors of the program's active variables.
#include "block_evaluator.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include <zel/tree/text_reader.h>

namespace zelcheck {

namespace {

// An inline loop that runs longer than this has a broken bound or step.
constexpr int MAX_LOOP_TRIPS = 100000;

// Messages show at most this much of a tree's text.
constexpr size_t BRIEF_LENGTH = 100;

// d() gives a node's first child and r() its next sibling, so following r() to null visits the
// children in order. The other walks over trees here rest on the same links.
size_t childCount(ZEL* node) {
  size_t n = 0;
  for (ZEL* c = node->d(); c; c = c->r()) ++n;
  return n;
}

std::vector<ZEL*> childrenOf(ZEL* node) {
  std::vector<ZEL*> out;
  for (ZEL* c = node->d(); c; c = c->r()) out.push_back(c);
  return out;
}

// Throws instead of handing on a null, so callers can use the result as a string at once.
// Attributes that may be absent are read with attrText, which returns null for them.
std::string nameOf(ZEL* node) {
  const char* name = attrText(node, NAME_A);
  if (!name) throw EvaluationError(std::string(type2Name(node->type())) + " without NAME_A: " + briefText(node));
  return name;
}

// Accepts a null node and reports it as missing, so callers can pass the result of d() or r()
// untested. expectChildren has no such test and needs a real node.
void expectType(ZEL* node, int type, const char* role) {
  if (!node || node->type() != type)
    throw EvaluationError(std::string(role) + " should be " + type2Name(type) + ", is " +
                          (node ? briefText(node) : std::string("missing")));
}

void expectChildren(ZEL* node, size_t count) {
  if (childCount(node) != count)
    throw EvaluationError(std::string(type2Name(node->type())) + " should have " + std::to_string(count) +
                          " children: " + briefText(node));
}

// The names of a comma-terminated list such as "!!adj_0,!!loc_0,".
std::unordered_set<std::string> declaredNames(const char* list) {
  std::unordered_set<std::string> names;
  if (!list) return names;
  std::string text = list;
  // The loop below takes a name only when it finds the comma after it, so without this test an
  // unterminated last name would be dropped silently. A null or empty list gives an empty set.
  if (!text.empty() && text.back() != ',') throw EvaluationError("VARS_A \"" + text + "\" is not comma-terminated");
  std::string::size_type start = 0;
  // For "!!adj_0,!!loc_0," the commas stand at 7 and 15: the first pass takes 7 characters from 0,
  // the second 7 from 8, and the search from 16 finds nothing. An empty name, as in ",", or a
  // repeated one, as in "a,a,", is an error.
  for (auto comma = text.find(','); comma != std::string::npos; comma = text.find(',', start)) {
    std::string name = text.substr(start, comma - start);
    if (name.empty() || !names.insert(name).second) throw EvaluationError("VARS_A \"" + text + "\" is malformed");
    start = comma + 1;
  }
  return names;
}

}  // namespace

const char* attrText(ZEL* node, const char* name) {
  const AttrSystem* attrs = node->attrs();
  if (!attrs) return nullptr;
  for (Element* e = attrs->head(); e; e = e->getNext()) {
    const Object* data = e->getData();
    // The list holds general Object pointers, so the class is tested before the downcast; entries
    // of another class are passed over.
    if (data && data->isA() == ATTR_CLASS) {
      const Attr* attr = static_cast<const Attr*>(data);
      if (std::strcmp(attr->name(), name) == 0) return attr->val().text();
    }
  }
  return nullptr;
}

std::string treeText(ZEL* tree) {
  std::ostringstream out;
  tree->ZEL2Text(out, 10);
  return out.str();
}

// Line breaks become blanks so that a message stays on one line. A text of 140 characters is cut
// to its first 100 plus " ...", 104 in all.
std::string briefText(ZEL* tree) {
  std::string text = treeText(tree);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  for (char& c : text)
    if (c == '\n' || c == '\r') c = ' ';
  if (text.size() > BRIEF_LENGTH) text = text.substr(0, BRIEF_LENGTH) + " ...";
  return text;
}

std::vector<ZEL*> readAllTrees(const std::string& text) {
  std::istringstream in(text);
  ZEL prototype(0);
  std::vector<ZEL*> trees;
  std::string opening;
  while (readWord(in, opening)) {
    ZEL* tree = text2ZEL(in, prototype);
    // A tree that cannot be read ends the list without an error: the caller gets the trees before
    // it. Nothing here frees the trees, so they are the caller's to release.
    if (!tree) break;
    trees.push_back(tree);
  }
  return trees;
}

void BlockEvaluator::run(ZEL* block) {
  declare(block);
  execute(block);
}

// Must come before execute on the same block, since temporaries are checked against declared_.
// When the list is malformed the exception leaves before the assignment, and declared_ keeps the
// names of the block declared earlier.
void BlockEvaluator::declare(ZEL* block) {
  expectType(block, STMTS_T, "a generated block");
  declared_ = declaredNames(attrText(block, VARS_A));
}

void BlockEvaluator::execute(ZEL* block) {
  // The written sets describe one run, so they start empty. Writes made before an exception stay
  // both in these sets and in the state, which lets a caller put right what a failed block
  // touched.
  writtenValues_.clear();
  writtenDerivatives_.clear();
  // A new run number makes all temporaries of earlier runs count as unassigned without erasing
  // them. When the unsigned counter wraps to 0, old numbers could come up again, so the table is
  // emptied and counting restarts at 1; 0 stays the mark of an entry not yet assigned.
  if (++run_ == 0) {
    temporaries_.clear();
    run_ = 1;
  }
  statements(block->d());
}

void BlockEvaluator::statements(ZEL* first) {
  for (ZEL* s = first; s; s = s->r()) statement(s);
}

void BlockEvaluator::statement(ZEL* stmt) {
  switch (stmt->type()) {
    case ASSGN_T: return assignment(stmt);
    case CALL_T: return assemblyCall(stmt);
    case FOR_LOOP_T: return loop(stmt);
    // A nested list runs as part of the same block: its own VARS_A is not read, so its temporaries
    // must be listed on the outer block.
    case STMTS_T: return statements(stmt->d());
    default: throw EvaluationError("unexpected statement " + briefText(stmt));
  }
}

// ASSGN_T(lhs, e1, e2, ...) assigns the sum of its right-hand children, all
// evaluated before the target is written.
void BlockEvaluator::assignment(ZEL* stmt) {
  ZEL* target = stmt->d();
  if (!target || !target->r()) throw EvaluationError("assignment without right-hand side: " + briefText(stmt));
  double sum = 0.0;
  // The target is looked up after the sum is complete. A temporary on both sides therefore still
  // needs an earlier assignment in this run, because assignTemporary would otherwise mark it as
  // assigned before it is read.
  for (ZEL* e = target->r(); e; e = e->r()) sum += value(e);
  switch (target->type()) {
    case LOC_T: assignTemporary(temporaryName(target)) = sum; return;
    case VAL_T: variable(target, true) = sum; return;
    case DERIV_T: derivativeComponent(target, true) = sum; return;
    default: throw EvaluationError("cannot assign to " + briefText(target));
  }
}

// ad_adj_axpy_copy(D(y), D(x)); ad_adj_axpy_n(k, D(y), a1, D(x1), ...);
// ad_adj_axpy_K(D(y), a1, D(x1), ...), their arguments where
// runtime/routine_contract.h lays them out. Every operand is read before
// D(y) is written, so D(y) may also stand among the D(xj).
void BlockEvaluator::assemblyCall(ZEL* stmt) {
  if (childCount(stmt) != 2) throw EvaluationError("call should have a name and an argument list: " + briefText(stmt));
  expectType(stmt->d(), NAME_T, "the routine");
  expectType(stmt->d()->r(), LIST_T, "the argument list");
  std::string name = nameOf(stmt->d());
  std::vector<ZEL*> args = childrenOf(stmt->d()->r());
  const ad_adj::Routine routine = routineOf(name);
  ad_adj::CallLayout layout = ad_adj::layoutOf(routine);
  if (routine.form == ad_adj::Form::Copy) {
    if (args.size() != layout.size())
      throw EvaluationError(name + " needs " + std::to_string(layout.size()) + " arguments, has " +
                            std::to_string(args.size()));
    // Copying through sum_ means that no reference to the source vector is held while the target
    // is looked up, and it makes a copy of an object onto itself harmless.
    sum_ = wholeDerivative(args[ad_adj::CallLayout::SOURCE], false);
    wholeDerivative(args[layout.result()], true) = sum_;
    return;
  }
  if (routine.form == ad_adj::Form::Counted) {
    // An empty argument list is passed on as a null operand, which value reports as missing, so
    // the vector is not indexed when it has no elements.
    double count = value(args.empty() ? nullptr : args[ad_adj::CallLayout::COUNT]);
    // These tests come before the cast to size_t. 2.5 and NaN fail the comparison with floor, and
    // infinity fails the upper bound, which also keeps the layout's term count no larger than the
    // argument list.
    if (count != std::floor(count) || count < 0 || count > static_cast<double>(args.size()))
      throw EvaluationError("bad term count: " + briefText(stmt));
    layout = ad_adj::layoutOf(routine, static_cast<size_t>(count));
  }
  // The positions used below come from the layout, so the count must match before args is indexed.
  // In the counted form k = 2 takes k, D(y) and two pairs, 6 arguments.
  if (args.size() != layout.size())
    throw EvaluationError(name + " with " + std::to_string(layout.terms) + " terms has " +
                          std::to_string(args.size()) + " arguments");
  // With no terms the loop is skipped and the target becomes a zero vector. With a1 = 2, D(x1) =
  // (1, 0), a2 = 3 and D(x2) = (0, 1), sum_ ends as (2, 3).
  sum_.assign(state_.gradientSize, 0.0);
  for (size_t j = 0; j < layout.terms; ++j) {
    double a = value(args[layout.partial(j)]);
    const std::vector<double>& d = wholeDerivative(args[layout.derivative(j)], false);
    for (int i = 0; i < state_.gradientSize; ++i) sum_[i] += a * d[i];
  }
  wholeDerivative(args[layout.result()], true) = sum_;
}

ad_adj::Routine BlockEvaluator::routineOf(const std::string& name) {
  std::optional<ad_adj::Routine> routine = ad_adj::routineNamed(name);
  if (!routine) throw EvaluationError("unknown routine " + name);
  // A name can be well formed and still be refused here, when its arity is above maxArity_. The
  // message lists what is available, and leaves out the fixed forms when maxArity_ is negative.
  if (!ad_adj::inLibrary(*routine, maxArity_))
    throw EvaluationError("routine " + name + " is not in the run-time library with " + arityText_ +
                          (maxArity_ < 0 ? " (only " + ad_adj::nameOf(ad_adj::COUNTED) + " and " +
                                               ad_adj::nameOf(ad_adj::COPY) + ")"
                                         : " (" + ad_adj::nameOf(ad_adj::fixed(0)) + " to " +
                                               ad_adj::nameOf(ad_adj::fixed(maxArity_)) + ", " +
                                               ad_adj::nameOf(ad_adj::COUNTED) + " and " +
                                               ad_adj::nameOf(ad_adj::COPY) + ")"));
  return *routine;
}

// FOR_LOOP_T(i, start, bound, step, STMTS_T body): for (i = start; i < bound; i += step).
void BlockEvaluator::loop(ZEL* stmt) {
  std::vector<ZEL*> children = childrenOf(stmt);
  if (children.size() != 5) throw EvaluationError("loop should have 5 children: " + briefText(stmt));
  expectType(children[0], LOC_T, "the loop index");
  expectType(children[4], STMTS_T, "the loop body");
  // The reference points into declared_, which does not change while a block executes, so it stays
  // valid through the body.
  const std::string& index = temporaryName(children[0]);
  double bound = value(children[2]);
  double step = value(children[3]);
  if (bound != state_.gradientSize)
    throw EvaluationError("loop bound " + formatNumber(bound) + " is not the length of the derivative objects, " +
                          GRADIENT_SIZE_NAME + " = " + std::to_string(state_.gradientSize));
  // Written as a negation so that a NaN step is refused along with zero and negative ones.
  if (!(step > 0)) throw EvaluationError("loop step is not positive: " + briefText(stmt));
  int trips = 0;
  // The start is evaluated before the index is marked as assigned, so a start that reads the index
  // of a loop not yet run is still an error.
  double start = value(children[1]);
  // The body reads and may assign this same storage through the index's name. Temporaries added by
  // the body do not move it, as unordered_map keeps references valid on insertion. For a bound of
  // 3, start 0 and step 1 the body sees 0, 1, 2 and the index is left at 3.
  double& counter = assignTemporary(index);
  for (counter = start; counter < bound; counter += step) {
    if (++trips > MAX_LOOP_TRIPS) throw EvaluationError("loop does not end: " + briefText(stmt));
    statements(children[4]->d());
  }
}

double BlockEvaluator::value(ZEL* expr) {
  if (!expr) throw EvaluationError("missing operand");
  switch (expr->type()) {
    case CONST_T:
    case ICONST_T: {
      expectChildren(expr, 0);
      const char* text = attrText(expr, VALUE_A);
      if (!text) throw EvaluationError("constant without VALUE_A: " + briefText(expr));
      return constantValue(text, state_.gradientSize);
    }
    case VAL_T: return variable(expr, false);
    // A bare VAR_T is read straight from the state, while VAL_T goes through variable, which also
    // serves as an assignment target and records writes.
    case VAR_T: expectChildren(expr, 0); return state_.value(nameOf(expr));
    case LOC_T: return readTemporary(expr);
    case DERIV_T: return derivativeComponent(expr, false);
    case MINUS_T: expectChildren(expr, 1); return -value(expr->d());
    case ADD_T:
    case SUB_T:
    case MUL_T:
    case DIV_T: return binary(expr);
    case CALL_T: return functionCall(expr);
    case ARRAY_T: return element(expr);
    default: throw EvaluationError("unexpected expression " + briefText(expr));
  }
}

double BlockEvaluator::binary(ZEL* op) {
  expectChildren(op, 2);
  double a = value(op->d());
  double b = value(op->d()->r());
  switch (op->type()) {
    case ADD_T: return a + b;
    case SUB_T: return a - b;
    case MUL_T: return a * b;
    default:
      // Raised as a kind of its own rather than letting an infinity or NaN spread into later
      // results. The test holds for -0.0 as well.
      if (b == 0.0) throw DivisionByZero("division by zero: " + briefText(op));
      return a / b;
  }
}

// CALL_T(NAME_T{NAME_A=f}, LIST_T(args)) of a passive function.
double BlockEvaluator::functionCall(ZEL* call) {
  expectChildren(call, 2);
  expectType(call->d(), NAME_T, "the function");
  expectType(call->d()->r(), LIST_T, "the argument list");
  std::vector<double> args;
  for (ZEL* a = call->d()->r()->d(); a; a = a->r()) args.push_back(value(a));
  return passiveCall(nameOf(call->d()), args);
}

// ARRAY_T(VAR_T{NAME_A=a}, LIST_T(indices)) of a passive array.
double BlockEvaluator::element(ZEL* array) {
  expectChildren(array, 2);
  expectType(array->d(), VAR_T, "the array");
  expectType(array->d()->r(), LIST_T, "the index list");
  std::vector<double> indices;
  for (ZEL* i = array->d()->r()->d(); i; i = i->r()) indices.push_back(value(i));
  // An element has no array storage behind it: the name and the index values are joined into one
  // key, and the state holds the element under that key like a scalar.
  return state_.value(elementName(nameOf(array->d()), indices));
}

const std::string& BlockEvaluator::temporaryName(ZEL* loc) {
  expectChildren(loc, 0);
  auto found = declared_.find(nameOf(loc));
  if (found == declared_.end()) throw EvaluationError("temporary " + nameOf(loc) + " is not listed in VARS_A");
  // Returns the string held in declared_, not the local copy of the name, so the reference
  // outlives this call. The next declare invalidates it.
  return *found;
}

// The block's own temporaries first; a statement's passive temporary that
// the block does not list is an input.
double BlockEvaluator::readTemporary(ZEL* loc) {
  expectChildren(loc, 0);
  std::string name = nameOf(loc);
  // The binary search needs inputs_ sorted, as allowInputs receives it. A name that the block
  // lists itself is not taken from the inputs, even when it is among them.
  if (!declared_.count(name) && std::binary_search(inputs_.begin(), inputs_.end(), name)) return state_.value(name);
  auto found = temporaries_.find(temporaryName(loc));
  if (found == temporaries_.end() || found->second.run != run_)
    throw EvaluationError("temporary " + nameOf(loc) + " is read before it is assigned");
  return found->second.value;
}

// Marks the entry as assigned before the caller has stored anything, so the new value must be
// computed before this call.
double& BlockEvaluator::assignTemporary(const std::string& name) {
  Temporary& t = temporaries_[name];
  t.run = run_;
  return t.value;
}

// Requiring exactly one child refuses a reference with an index list, which derivativeComponent
// handles instead.
std::vector<double>& BlockEvaluator::wholeDerivative(ZEL* deriv, bool written) {
  expectType(deriv, DERIV_T, "a derivative object");
  expectChildren(deriv, 1);
  return derivativeVector(deriv, written);
}

double& BlockEvaluator::derivativeComponent(ZEL* deriv, bool written) {
  expectType(deriv, DERIV_T, "a derivative component");
  ZEL* list = deriv->d() ? deriv->d()->r() : nullptr;
  if (!list || list->r()) throw EvaluationError("derivative used as a number without an index: " + briefText(deriv));
  expectType(list, LIST_T, "the derivative index list");
  expectChildren(list, 1);
  // The index is evaluated before the vector is fetched, because it may be any expression and can
  // itself read from the state.
  double index = value(list->d());
  std::vector<double>& vector = derivativeVector(deriv, written);
  // A vector of length 3 admits 0, 1 and 2. A fraction or NaN fails the comparison with floor, so
  // the cast below gets a whole number within range.
  if (index != std::floor(index) || index < 0 || index >= static_cast<double>(vector.size()))
    throw EvaluationError("derivative index out of range: " + briefText(deriv));
  return vector[static_cast<size_t>(index)];
}

std::vector<double>& BlockEvaluator::derivativeVector(ZEL* deriv, bool written) {
  if (nameOf(deriv) != "adj") throw EvaluationError("derivative object is not \"adj\": " + briefText(deriv));
  ZEL* var = deriv->d();
  expectType(var, VAR_T, "the variable of a derivative");
  std::string name = nameOf(var);
  // Recorded before the reference is handed out, so a component write that then fails its range
  // check still counts as a write to this variable.
  if (written) writtenDerivatives_.insert(name);
  return state_.derivative(name);
}

double& BlockEvaluator::variable(ZEL* val, bool written) {
  expectType(val, VAL_T, "a variable");
  expectChildren(val, 1);
  expectType(val->d(), VAR_T, "the variable of a value");
  std::string name = nameOf(val->d());
  if (written) writtenValues_.insert(name);
  return state_.value(name);
}

}  // namespace zelcheck
