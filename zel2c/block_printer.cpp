// A generator's block as a C compound statement; see block_printer.h.
#include "block_printer.h"

#include <cstring>
#include <limits>
#include <optional>

#include <zel/object/attributes.h>
#include <zel/tree/node_types.h>
#include "cfront/c_text.h"
#include "cfront/chain_failure.h"
#include "runtime/routine_contract.h"

namespace zel2c {

namespace {

using cfront::ADDITIVE;
using cfront::ASSIGNMENT_RHS;
using cfront::bindingOf;
using cfront::LOOSE;
using cfront::MULTIPLICATIVE;
using cfront::POSTFIX;
using cfront::UNARY;

// A declaration line is broken before it grows past this many columns.
constexpr std::size_t DECLARATION_COLUMNS = 100;

std::size_t childCount(ZEL* node) {
  std::size_t count = 0;
  for (ZEL* child = node->d(); child; child = child->r()) ++count;
  return count;
}

std::string typeName(ZEL* node) { return type2Name(node->type()); }

// A count of terms as C reads it: decimal, so no leading zero (010 is
// eight in C), and an int, the type of the routine's first parameter (a
// sum of 1,000,000 terms has a count of seven digits).
bool isDecimalCount(const std::string& text) {
  const std::string largest = std::to_string(std::numeric_limits<int>::max());
  if (text.empty() || text.size() > largest.size() || (text.size() > 1 && text[0] == '0')) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return text.size() < largest.size() || text <= largest;
}

// Where the arguments of a call of the routine stand
// (runtime/routine_contract.h). Throws ChainFailure for a routine the library does
// not define or a call with the wrong number of arguments.
ad_adj::CallLayout layoutOf(const std::string& routine, const std::vector<ZEL*>& args) {
  std::optional<ad_adj::Routine> named = ad_adj::routineNamed(routine);
  if (!named || !ad_adj::inLibrary(*named, ad_adj::LARGEST_ARITY))
    throw cfront::ChainFailure("a call of " + routine + ", which the run-time library does not define (it has " +
                               ad_adj::nameOf(ad_adj::COPY) + ", " + ad_adj::nameOf(ad_adj::COUNTED) + " and " +
                               ad_adj::nameOf(ad_adj::fixed(0)) + " to " +
                               ad_adj::nameOf(ad_adj::fixed(ad_adj::LARGEST_ARITY)) + ")");
  ad_adj::CallLayout layout = ad_adj::layoutOf(*named);
  if (named->form == ad_adj::Form::Counted) {
    ZEL* count = args.empty() ? nullptr : args[ad_adj::CallLayout::COUNT];
    const char* k = count && count->type() == CONST_T ? count->getAttr(VALUE_A) : nullptr;
    if (!k || !isDecimalCount(k))
      throw cfront::ChainFailure("the first argument of " + routine + " is not a count of terms (a decimal constant)");
    layout = ad_adj::layoutOf(*named, std::stoul(k));
  }
  if (args.size() != layout.size())
    throw cfront::ChainFailure("the call of " + routine + " has " + std::to_string(args.size()) + " arguments, not " +
                               std::to_string(layout.size()));
  return layout;
}

}  // namespace

BlockPrinter::BlockPrinter(const ReturnBindings& bindings, std::string indentUnit)
    : bindings_(bindings), unit_(std::move(indentUnit)), temporaries_(bindings.temporaryTypes) {}

// The index holds views of the map's keys and pointers to its values, so the map has to outlive
// it. It is built again only for another map object or a changed number of entries, so blocks
// printed with the same map share it.
void BlockPrinter::indexNames(const std::map<std::string, cfront::ActiveRef>& names) {
  if (indexed_ == &names && names_.size() == names.size()) return;
  names_.clear();
  names_.reserve(names.size());
  for (const auto& entry : names) names_.emplace(std::string_view(entry.first), &entry.second);
  indexed_ = &names;
}

// block: #(STMTS_T statement*) with VARS_A "!!loc_0,!!adj_0,..."
void BlockPrinter::print(ZEL* block, const std::map<std::string, cfront::ActiveRef>& names,
                         const std::string& indent, std::string& out, WayBack* back, cfront::Precision precision) {
  indexNames(names);
  out_ = &out;
  back_ = back;
  precision_ = precision;
  recordAt_ = std::string::npos;
  saved_.clear();
  temporaries_.clear();
  if (block->type() != STMTS_T) throw cfront::ChainFailure("a " + typeName(block) + " where a block (STMTS_T) belongs");
  if (const char* vars = block->getAttr(VARS_A)) temporaries_.declare(vars);
  const std::string inner = indent + unit_;
  out += "{\n";
  writeDeclarations(inner);
  declarationsEnd_ = out.size();
  for (ZEL* child = block->d(); child; child = child->r()) statement(child, inner);
  if (back_) closeRecord(inner);
  for (const Temporary& t : temporaries_.inOrder())
    if (!t.read) out += inner + "(void)" + t.cName + ";\n";
  out += indent;
  out += '}';
}

// double ad_loc_0, ad_adj_0;
// int ad_i_0;
// The double ones have the block's type: float ad_loc_0, ... in a block of
// float statements.
void BlockPrinter::writeDeclarations(const std::string& indent) {
  std::string& out = *out_;
  for (const char* cType : {"double", "int"}) {
    std::size_t lineStart = out.size();
    bool first = true;
    for (const Temporary& t : temporaries_.inOrder()) {
      if (std::strcmp(t.cType, cType) != 0) continue;
      if (first) {
        out += indent;
        out += std::strcmp(cType, "double") == 0 ? cfront::cTypeName(precision_) : cType;
        out += ' ';
        first = false;
      } else if (out.size() - lineStart + t.cName.size() + 2 > DECLARATION_COLUMNS) {
        out += ",\n";
        lineStart = out.size();
        out += indent + unit_;
      } else {
        out += ", ";
      }
      out += t.cName;
    }
    if (!first) out += ";\n";
  }
}

// statement: #(ASSGN_T target expression+) | #(CALL_T NAME_T LIST_T) | #(FOR_LOOP_T ...)
void BlockPrinter::statement(ZEL* node, const std::string& indent) {
  switch (node->type()) {
    case ASSGN_T:
      *out_ += indent;
      assignment(node);
      return;
    case CALL_T:
      call(node, indent);
      return;
    case FOR_LOOP_T:
      loop(node, indent);
      return;
    default:
      throw cfront::ChainFailure("a " + typeName(node) + " statement, which zel2c cannot write as C");
  }
}

// #(ASSGN_T target e)        -> target = e;
// #(ASSGN_T target e1 ... ek) -> target = e1 + ... + ek;  (the sum, left to right)
void BlockPrinter::assignment(ZEL* node) {
  ZEL* left = node->d();
  ZEL* first = left ? left->r() : nullptr;
  if (!first) throw cfront::ChainFailure("an assignment (ASSGN_T) without a right side");
  target(left);
  *out_ += " = ";
  if (!first->r()) {
    expression(first, ASSIGNMENT_RHS);
  } else {
    for (ZEL* term = first; term; term = term->r()) {
      if (term != first) *out_ += " + ";
      expression(term, term == first ? ADDITIVE : MULTIPLICATIVE);
    }
  }
  *out_ += ";\n";
}

// #(CALL_T #(NAME_T) #(LIST_T argument*)) -> routine(arguments);
void BlockPrinter::call(ZEL* node, const std::string& indent) {
  ZEL* name = node->d();
  ZEL* list = name ? name->r() : nullptr;
  if (!name || name->type() != NAME_T || !list || list->type() != LIST_T || list->r())
    throw cfront::ChainFailure("a call (CALL_T) that is not (NAME_T, LIST_T)");
  std::string routine = text(name, NAME_A);
  std::vector<ZEL*>& args = args_;
  args.clear();
  for (ZEL* arg = list->d(); arg; arg = arg->r()) args.push_back(arg);
  const ad_adj::CallLayout layout = layoutOf(routine, args);
  if (back_) return saveTerms(layout, indent);
  if (!allDouble(layout, args)) return callAsLoop(layout, args, indent);
  if (accumulatesInPlace(layout, args)) routine = ad_adj::unrolledNameOf(static_cast<int>(layout.terms));
  std::string& out = *out_;
  out += indent;
  out += routine;
  out += '(';
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (i > 0) out += ", ";
    const ad_adj::Role role = layout.roleAt(i);
    if (ad_adj::holdsDerivative(role) && (args[i]->type() != DERIV_T || childCount(args[i]) != 1))
      throw cfront::ChainFailure("argument " + std::to_string(i + 1) + " of " + routine + " is a " + typeName(args[i]) +
                                 ", not a derivative object");
    // What passes through "..." must have the very type the routine reads
    // there: double for a partial, const double * for a derivative object.
    const bool unnamed = i >= layout.firstUnnamed();
    if (unnamed && role == ad_adj::Role::Partial && !isKnownDouble(args[i])) {
      out += "(double)";
      expression(args[i], UNARY);
    } else if (unnamed && role == ad_adj::Role::Derivative) {
      out += "(const double *)";
      expression(args[i], UNARY);
    } else {
      expression(args[i], ASSIGNMENT_RHS);
    }
  }
  out += ");\n";
}

// A fixed-arity sum whose D(y) is a whole derivative object named by
// itself ("d_s") and also one of its terms: the unrolled twin's case
// (runtime/routine_contract.h). An element of an array ("(d_a + i *
// ad_GRAD_MAX)") is not: the compiler cannot keep it in registers anyway.
bool BlockPrinter::accumulatesInPlace(const ad_adj::CallLayout& layout, const std::vector<ZEL*>& args) {
  if (layout.form != ad_adj::Form::Fixed || layout.terms == 0 || args.size() != layout.size()) return false;
  ZEL* result = args[layout.result()];
  if (result->type() != DERIV_T || !cfront::isIdentifier(active(result).deriv)) return false;
  for (std::size_t term = 0; term < layout.terms; ++term) {
    ZEL* x = args[layout.derivative(term)];
    if (x->type() == DERIV_T && std::strcmp(text(x, NAME_A), text(result, NAME_A)) == 0 &&
        &active(x) == &active(result))
      return true;
  }
  return false;
}

// #(FOR_LOOP_T index start bound step #(STMTS_T statement*))
//   -> for (index = start; index < bound; index += step) { statements }
void BlockPrinter::loop(ZEL* node, const std::string& indent) {
  ZEL* parts[5] = {};
  std::size_t count = 0;
  for (ZEL* part = node->d(); part; part = part->r())
    if (count++ < 5) parts[count - 1] = part;
  if (count != 5 || parts[0]->type() != LOC_T || parts[4]->type() != STMTS_T || parts[4]->getAttr(VARS_A))
    throw cfront::ChainFailure("a loop (FOR_LOOP_T) that is not (index, start, bound, step, body)");
  if (back_) throw cfront::ChainFailure("with --reverse, the derivative loops of --inline are not supported yet");
  Temporary& index = temporary(parts[0]);
  index.read = true;
  const std::string name = index.cName;
  std::string& out = *out_;
  out += indent + "for (" + name + " = ";
  expression(parts[1], ASSIGNMENT_RHS);
  out += "; " + name + " < ";
  expression(parts[2], ADDITIVE);
  out += "; " + name + " += ";
  expression(parts[3], ASSIGNMENT_RHS);
  out += ") {\n";
  const std::string inner = indent + unit_;
  for (ZEL* child = parts[4]->d(); child; child = child->r()) statement(child, inner);
  out += indent + "}\n";
}

// target: #(LOC_T) | #(VAL_T #(VAR_T)) | #(DERIV_T #(VAR_T) #(LIST_T index))
void BlockPrinter::target(ZEL* node) {
  switch (node->type()) {
    case LOC_T:
      *out_ += temporary(node).cName;
      return;
    case VAL_T: {
      const std::string& value = active(node).value;
      if (bindingOf(value) < POSTFIX)
        *out_ += "(" + value + ")";
      else
        *out_ += value;
      return;
    }
    case DERIV_T:
      if (childCount(node) == 2) {
        derivative(node);
        return;
      }
      break;
    default:
      break;
  }
  throw cfront::ChainFailure("a " + typeName(node) + " as the left side of an assignment");
}

// The node, in parentheses when it binds less tightly than needed. A
// passive leaf is the user's C as c2zel copied it: unless it stands alone
// it is put in parentheses in every place (a subscript's index and a lone
// right side included), so that it reads as the one operand it was.
void BlockPrinter::expression(ZEL* node, int needed) {
  const bool leafInParentheses = node->type() == VAR_T && !cfront::standsAlone(text(node, NAME_A));
  if (leafInParentheses || bindingOfNode(node) < needed) {
    *out_ += '(';
    bareExpression(node);
    *out_ += ')';
  } else {
    bareExpression(node);
  }
}

// Has to agree with what bareExpression writes for the node. Leaves are copied as C text, so their
// level comes from that text and not from the node type.
int BlockPrinter::bindingOfNode(ZEL* node) {
  switch (node->type()) {
    case ADD_T:
    case SUB_T:
      return childCount(node) == 1 ? UNARY : ADDITIVE;
    case MUL_T:
    case DIV_T:
      return MULTIPLICATIVE;
    case MINUS_T:
      return UNARY;
    case VAL_T:
      return bindingOf(active(node).value);
    case VAR_T:
      return bindingOf(text(node, NAME_A));
    case CONST_T:
      return bindingOf(text(node, VALUE_A));
    case DERIV_T:
      if (childCount(node) == 1) return bindingOf(active(node).deriv);
      return POSTFIX;
    default:
      return POSTFIX;
  }
}

// expression: #(ADD_T e e) | #(SUB_T e e) | #(MUL_T e e) | #(DIV_T e e)
//           | #(MINUS_T e) | #(ADD_T e) | #(SUB_T e)
//           | #(VAL_T #(VAR_T)) | #(VAR_T) | #(CONST_T) | #(LOC_T) | #(DERIV_T ...)
void BlockPrinter::bareExpression(ZEL* node) {
  std::string& out = *out_;
  const int type = node->type();
  const std::size_t count = childCount(node);
  if ((type == ADD_T || type == SUB_T || type == MUL_T || type == DIV_T) && count == 2) {
    const int level = type == ADD_T || type == SUB_T ? ADDITIVE : MULTIPLICATIVE;
    const char* op = type == ADD_T ? " + " : type == SUB_T ? " - " : type == MUL_T ? " * " : " / ";
    expression(node->d(), level);  // a - b - c is (a - b) - c: the right operand needs more
    out += op;
    expression(node->d()->r(), level + 1);
    return;
  }
  if ((type == MINUS_T || type == ADD_T || type == SUB_T) && count == 1) {
    out += type == ADD_T ? '+' : '-';
    // - -x would read as the decrement --x.
    expression(node->d(), startsWithSign(node->d()) ? POSTFIX + 1 : UNARY);
    return;
  }
  switch (type) {
    case VAL_T:
      out += active(node).value;
      return;
    case VAR_T:
      out += leafText(node, NAME_A);
      return;
    case CONST_T:
      out += leafText(node, VALUE_A);
      return;
    case LOC_T: {
      Temporary& t = temporary(node);
      t.read = true;
      out += t.cName;
      return;
    }
    case DERIV_T:
      derivative(node);
      return;
    case ADD_T:
    case SUB_T:
    case MUL_T:
    case DIV_T:
    case MINUS_T:
      throw cfront::ChainFailure("a " + typeName(node) + " with " + std::to_string(count) + " operands");
    default:
      throw cfront::ChainFailure("a " + typeName(node) + " node in an expression, which zel2c cannot write as C");
  }
}

// Looks at how the operand's own text would begin. A binary node needs no look at its left
// operand, since it gets parentheses after a sign anyway.
bool BlockPrinter::startsWithSign(ZEL* node) {
  const int type = node->type();
  if (type == MINUS_T || ((type == ADD_T || type == SUB_T) && childCount(node) == 1)) return true;
  const char* leaf = nullptr;
  if (type == VAR_T) leaf = text(node, NAME_A);
  if (type == CONST_T) leaf = text(node, VALUE_A);
  if (type == VAL_T) leaf = active(node).value.c_str();
  return leaf && (leaf[0] == '-' || leaf[0] == '+');
}

// #(DERIV_T{NAME_A=adj} #(VAR_T x))               -> the plan's pointer for x
// #(DERIV_T{NAME_A=adj} #(VAR_T x) #(LIST_T i))   -> pointer[i]
void BlockPrinter::derivative(ZEL* node) {
  std::string object = text(node, NAME_A);
  if (!bindings_.derivativeObjects.count(object))
    throw cfront::ChainFailure("the derivative object '" + object + "', which no AD_DERIV_" + object +
                               " binding declares");
  const std::string& deriv = active(node).deriv;
  ZEL* index = node->d()->r();
  if (!index) {
    *out_ += deriv;
    return;
  }
  if (index->type() != LIST_T || childCount(index) != 1 || index->r())
    throw cfront::ChainFailure("a derivative object (DERIV_T) whose component is not one LIST_T(index)");
  if (bindingOf(deriv) < POSTFIX)
    *out_ += "(" + deriv + ")";
  else
    *out_ += deriv;
  *out_ += '[';
  expression(index->d(), LOOSE);
  *out_ += ']';
}

// Double already: a temporary of type double, an active value, a double
// literal, and arithmetic on those alone.
bool BlockPrinter::isKnownDouble(ZEL* node) {
  switch (node->type()) {
    case LOC_T:
      return std::strcmp(temporary(node).cType, "double") == 0;
    case VAL_T:
      return true;
    case CONST_T:
      return cfront::isDoubleLiteral(text(node, VALUE_A));
    case ADD_T:
    case SUB_T:
    case MUL_T:
    case DIV_T:
    case MINUS_T:
      for (ZEL* child = node->d(); child; child = child->r())
        if (!isKnownDouble(child)) return false;
      return node->d() != nullptr;
    default:
      return false;
  }
}

BlockPrinter::Temporary& BlockPrinter::temporary(ZEL* loc) {
  const char* name = text(loc, NAME_A);
  Temporary* found = temporaries_.find(name);
  if (!found) throw cfront::ChainFailure(std::string("the temporary '") + name + "' is not among the block's VARS_A");
  return *found;
}

// The plan's C text for the variable that names the active value: the first
// child of a VAL_T or DERIV_T.
const cfront::ActiveRef& BlockPrinter::active(ZEL* node) {
  ZEL* var = node->d();
  if (!var || var->type() != VAR_T)
    throw cfront::ChainFailure("a " + typeName(node) + " whose first child is not a variable (VAR_T)");
  const char* name = text(var, NAME_A);
  auto found = names_.find(std::string_view(name));
  if (found == names_.end())
    throw cfront::ChainFailure(std::string("the variable '") + name +
                               "' is not an active value of the function in the plan");
  return *found->second;
}

// A passive leaf's or a constant's C text, copied as it is.
const char* BlockPrinter::leafText(ZEL* node, const char* attribute) {
  const char* value = text(node, attribute);
  if (!cfront::isCopyableExpression(value))
    throw cfront::ChainFailure("the " + typeName(node) + " text '" + value +
                               "' is not one C expression (unbalanced brackets, ';', braces, '#' or a comment)");
  return value;
}

const char* BlockPrinter::text(ZEL* node, const char* attribute) {
  const char* value = node->getAttr(attribute);
  if (!value || !*value) throw cfront::ChainFailure("a " + typeName(node) + " without " + attribute);
  return value;
}

}  // namespace zel2c
