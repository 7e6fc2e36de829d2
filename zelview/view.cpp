// The C-like view and the tree view of ZEL trees; see view.h.
#include "view.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <zel/object/attributes.h>
#include <zel/tree/node_types.h>

namespace zelview {
namespace {

// Lines deeper than this many levels are indented as if at this level, so
// that the output of a very deep tree stays linear in its size. The C-like
// view still shows the nesting by its braces; the tree view adds the depth.
constexpr int MAX_INDENT_LEVELS = 100;

using AttrPair = std::pair<std::string, std::string>;

// Copies the names and texts into new strings, in the order of the attribute list, so callers may
// move from the result without touching the tree. A node without an attribute list gives an empty
// vector, and elements that carry no data are skipped.
std::vector<AttrPair> attrsOf(const ZEL* node) {
  std::vector<AttrPair> list;
  const AttrSystem* attrs = node->attrs();
  if (!attrs) return list;
  for (const Element* e = attrs->head(); e; e = e->getNext()) {
    const Attr* attr = static_cast<const Attr*>(e->getData());
    if (attr) list.emplace_back(attr->name(), attr->val().text());
  }
  return list;
}

// Attributes except the one the C-like form shows (none when shown is null).
std::vector<AttrPair> attrsExcept(const ZEL* node, const char* shown) {
  std::vector<AttrPair> list = attrsOf(node);
  if (!shown) return list;
  std::vector<AttrPair> rest;
  // The list is a local copy, so its strings can be moved out.
  for (AttrPair& a : list)
    if (a.first != shown) rest.push_back(std::move(a));
  return rest;
}

// d() leads to the first child and r() to the next sibling. The vector keeps that order and lets
// callers pick children by index.
std::vector<ZEL*> childrenOf(ZEL* node) {
  std::vector<ZEL*> list;
  for (ZEL* c = node->d(); c; c = c->r()) list.push_back(c);
  return list;
}

bool hasChildren(ZEL* node) { return node->d() != nullptr; }

std::string quoted(const std::string& text) {
  std::string out = "\"";
  // The unsigned type keeps bytes from 0x80 up out of the control character test below, so UTF-8
  // text passes through unchanged, and it gives the hex escape a value of two digits at most.
  for (unsigned char c : text) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      default:
        if (c < 0x20 || c == 0x7f) {
          // An escape such as \x01 takes four characters and the terminator, so eight bytes are
          // enough.
          char hex[8];
          std::snprintf(hex, sizeof hex, "\\x%02X", c);
          out += hex;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  out += '"';
  return out;
}

// Takes an unsigned char because std::isalnum is undefined for negative values other than EOF.
bool isNameChar(unsigned char c) {
  return std::isalnum(c) || c == '_' || c == '!' || c == '$' || c == '.' || c >= 0x80;
}

// A variable or routine name: unchanged when it is made of name characters
// only, otherwise quoted, so that no name can pass for an operator.
std::string nameText(const char* name) {
  // An empty name is written as "" so that it stays visible in the output.
  if (!*name) return quoted(name);
  for (const char* p = name; *p; ++p)
    if (!isNameChar(static_cast<unsigned char>(*p))) return quoted(name);
  return name;
}

// A constant: unchanged when it is a name or a whole number, else quoted.
std::string constText(const char* value) {
  if (!*value) return quoted(value);
  bool plain = true;
  for (const char* p = value; *p; ++p)
    if (!isNameChar(static_cast<unsigned char>(*p))) plain = false;
  if (plain) return value;
  // strtod skips leading blanks, so without this test " 5" would be shown bare. Values that reach
  // this point hold some character outside the name set: "-3" and "1e+5" are read to their end and
  // stay unchanged, while "3*x" stops at the star and is quoted.
  if (!std::isspace(static_cast<unsigned char>(*value))) {
    char* end = nullptr;
    std::strtod(value, &end);
    if (end && end != value && *end == '\0') return value;
  }
  return quoted(value);
}

std::string attrText(const AttrPair& a) { return valueText(a.first.c_str()) + "=" + valueText(a.second.c_str()); }

std::string attrsText(const std::vector<AttrPair>& list, const char* separator = " ") {
  std::string out;
  for (size_t i = 0; i < list.size(); ++i) {
    if (i) out += separator;
    out += attrText(list[i]);
  }
  return out;
}

// A node with exactly the one attribute NAME_A and no children, of the type.
const char* cleanName(ZEL* node, int type) {
  // The exact attribute count matters because callers print nothing but the returned name; any
  // further attribute or child would vanish from the output. They take null as the sign to use
  // another form.
  if (!node || node->type() != type || hasChildren(node)) return nullptr;
  const char* name = node->getAttr(NAME_A);
  if (!name || attrsOf(node).size() != 1) return nullptr;
  return name;
}

int countChildren(ZEL* node) {
  int n = 0;
  for (ZEL* c = node->d(); c; c = c->r()) ++n;
  return n;
}

// The shape of a node as the printing code sees it. Precedence, hidden attributes and layout all
// follow from this value rather than from the node type alone.
enum class Form { Fallback, Binary, Minus, Val, Named, Deriv, Const, Call };

// Checks the whole shape before naming a form, which is what lets expr, callText and precedence
// follow child pointers and read attributes without null tests. An ADD_T with three children, for
// example, becomes Fallback and is shown in brackets.
Form formOf(ZEL* node) {
  switch (node->type()) {
    case ADD_T:
    case SUB_T:
    case MUL_T:
    case DIV_T:
      return countChildren(node) == 2 ? Form::Binary : Form::Fallback;
    case MINUS_T:
      return countChildren(node) == 1 ? Form::Minus : Form::Fallback;
    case VAL_T:
      // The form prints just the variable's name, so a VAR_T child with more attributes must go to
      // the fallback.
      return countChildren(node) == 1 && cleanName(node->d(), VAR_T) ? Form::Val : Form::Fallback;
    case LOC_T:
    case VAR_T:
      return node->getAttr(NAME_A) && !hasChildren(node) ? Form::Named : Form::Fallback;
    case CONST_T:
      return node->getAttr(VALUE_A) && !hasChildren(node) ? Form::Const : Form::Fallback;
    case DERIV_T: {
      const char* which = node->getAttr(NAME_A);
      if (!which || std::strcmp(which, "adj") != 0) return Form::Fallback;
      // One child gives D(x), two give D(x)[i]. The second must be a LIST_T without attributes and
      // with a single child, since that child is all that appears between the brackets.
      int n = countChildren(node);
      if (n < 1 || n > 2 || !cleanName(node->d(), VAR_T)) return Form::Fallback;
      if (n == 2) {
        ZEL* index = node->d()->r();
        if (index->type() != LIST_T || !attrsOf(index).empty() ||
            countChildren(index) != 1)
          return Form::Fallback;
      }
      return Form::Deriv;
    }
    case CALL_T: {
      // The count comes first: it guarantees that both the name node and the argument list exist.
      // The list itself may be empty, which prints as f().
      if (countChildren(node) != 2 || !cleanName(node->d(), NAME_T)) return Form::Fallback;
      ZEL* args = node->d()->r();
      if (args->type() != LIST_T || !attrsOf(args).empty()) return Form::Fallback;
      return Form::Call;
    }
    default:
      return Form::Fallback;
  }
}

// The attribute that a form shows itself; the others are annotated.
const char* shownAttr(Form form) {
  switch (form) {
    case Form::Named:
    case Form::Deriv:
      return NAME_A;
    case Form::Const:
      return VALUE_A;
    default:
      return nullptr;
  }
}

// Binding strength: 1 for + and -, 2 for * and /, 3 for unary minus (and a
// constant written with a leading minus), 4 for everything written as one
// unit (names, constants, calls, derivative references, fallbacks).
int precedence(ZEL* node) {
  // Goes by the form, so an ADD_T of unexpected shape counts as a bracketed unit of strength 4,
  // not as a sum.
  Form form = formOf(node);
  if (form == Form::Binary) return node->type() == ADD_T || node->type() == SUB_T ? 1 : 2;
  if (form == Form::Minus) return 3;
  // The Const form guarantees that VALUE_A is present. Ranking "-3" with unary minus makes a
  // negated -3 come out as -(-3) instead of --3.
  if (form == Form::Const && node->getAttr(VALUE_A)[0] == '-') return 3;
  return 4;
}

// Called for the Binary form alone, so the default branch stands for DIV_T.
const char* operatorText(int type) {
  switch (type) {
    case ADD_T: return "+";
    case SUB_T: return "-";
    case MUL_T: return "*";
    default: return "/";
  }
}

// The depth must not be negative, because the product is cast to size_t. At four blanks a level
// the indent stops growing at 400.
std::string indentText(int depth) {
  return std::string(static_cast<size_t>(4 * (depth < MAX_INDENT_LEVELS ? depth : MAX_INDENT_LEVELS)), ' ');
}

// Expression methods append to a string supplied by the caller and never touch the stream;
// statement methods build such strings and then write whole lines. The stream is held by reference
// and must outlive the object.
class Viewer {
 public:
  explicit Viewer(std::ostream& out) : out_(out) {}

  void expr(ZEL* node, std::string& s);
  void operand(ZEL* node, bool parens, std::string& s);
  void statement(ZEL* node, int depth);
  void blockBody(ZEL* block, int depth);

 private:
  void annotate(const std::vector<AttrPair>& extra, std::string& s);
  void callText(ZEL* call, std::string& s);
  void fallback(ZEL* node, std::string& s);
  bool intrinsic(ZEL* node, int depth);
  void line(int depth, const std::string& text, const std::vector<std::string>& notes);

  std::ostream& out_;
};

void Viewer::annotate(const std::vector<AttrPair>& extra, std::string& s) {
  if (extra.empty()) return;
  s += '{';
  s += attrsText(extra);
  s += '}';
}

// The caller decides on the parentheses, because the need depends on the parent operator and on
// the side the operand stands on.
void Viewer::operand(ZEL* node, bool parens, std::string& s) {
  if (parens) s += '(';
  expr(node, s);
  if (parens) s += ')';
}

// Requires a node that formOf has classed as Call. Attributes of the call are left to the callers:
// expr puts them in braces, statement in a trailing note.
void Viewer::callText(ZEL* call, std::string& s) {
  s += nameText(call->d()->getAttr(NAME_A));
  s += '(';
  bool first = true;
  for (ZEL* arg = call->d()->r()->d(); arg; arg = arg->r()) {
    if (!first) s += ", ";
    first = false;
    expr(arg, s);
  }
  s += ')';
}

// Prints all attributes itself, so expr computes no extra ones for this form. Children go back
// through expr, so a well-formed subtree below an unknown node is still shown in C-like syntax.
void Viewer::fallback(ZEL* node, std::string& s) {
  s += '[';
  s += type2Name(node->type());
  std::vector<AttrPair> attrs = attrsOf(node);
  if (!attrs.empty()) {
    s += ' ';
    s += attrsText(attrs);
  }
  s += ']';
  if (!hasChildren(node)) return;
  s += '(';
  for (ZEL* c = node->d(); c; c = c->r()) {
    if (c != node->d()) s += ", ";
    expr(c, s);
  }
  s += ')';
}

void Viewer::expr(ZEL* node, std::string& s) {
  Form form = formOf(node);
  std::vector<AttrPair> extra = form == Form::Fallback ? std::vector<AttrPair>() : attrsExcept(node, shownAttr(form));
  switch (form) {
    case Form::Binary: {
      // With p = 1, SUB_T(SUB_T(a, b), c) gives "a - b - c", since the left strength 1 is not
      // below 1. SUB_T(a, SUB_T(b, c)) gives "a - (b - c)", since the right strength 1 equals p.
      int p = precedence(node);
      ZEL* l = node->d();
      ZEL* r = l->r();
      // Left-associative: a left operand needs parentheses only when it binds
      // more loosely, a right operand also when it binds equally.
      operand(l, precedence(l) < p, s);
      s += ' ';
      s += operatorText(node->type());
      // Written directly after the operator, as in "a +{K=v} b", so that the attributes are not
      // read as belonging to an operand.
      annotate(extra, s);
      s += ' ';
      operand(r, precedence(r) <= p, s);
      return;
    }
    case Form::Minus: {
      s += '-';
      annotate(extra, s);
      // Another minus right after this one would read as "--".
      operand(node->d(), precedence(node->d()) <= 3, s);
      return;
    }
    case Form::Val:
      s += nameText(node->d()->getAttr(NAME_A));
      annotate(extra, s);
      return;
    case Form::Named:
      s += nameText(node->getAttr(NAME_A));
      annotate(extra, s);
      return;
    case Form::Const:
      s += constText(node->getAttr(VALUE_A));
      annotate(extra, s);
      return;
    case Form::Deriv: {
      s += "D(";
      s += nameText(node->d()->getAttr(NAME_A));
      s += ')';
      // A second child exists only in the indexed shape that formOf has checked, so the index list
      // has its one child here.
      if (ZEL* index = node->d()->r()) {
        s += '[';
        expr(index->d(), s);
        s += ']';
      }
      annotate(extra, s);
      return;
    }
    case Form::Call:
      callText(node, s);
      annotate(extra, s);
      return;
    case Form::Fallback:
      fallback(node, s);
      return;
  }
}

void Viewer::line(int depth, const std::string& text, const std::vector<std::string>& notes) {
  out_ << indentText(depth) << text;
  // The first note opens the trailing comment and later ones are joined by semicolons, as in "x =
  // a;  // n1; n2".
  for (size_t i = 0; i < notes.size(); ++i) out_ << (i ? "; " : "  // ") << notes[i];
  out_ << '\n';
}

// INTRINSIC_T{ARITY_A=k}(c1, y, LIST_T(x1, [x2,] p1, [p2])) as the update
// it stands for; false when the node has another shape.
bool Viewer::intrinsic(ZEL* node, int depth) {
  // Every shape test comes before any output, so a false result leaves nothing written and
  // statement can still print the fallback.
  if (countChildren(node) != 3) return false;
  const char* arity = node->getAttr(ARITY_A);
  // Comparing the whole string first limits k to 1 or 2 and makes the digit arithmetic below
  // valid.
  if (!arity || (std::strcmp(arity, "1") != 0 && std::strcmp(arity, "2") != 0)) return false;
  int k = arity[0] - '0';
  ZEL* c1 = node->d();
  ZEL* y = c1->r();
  ZEL* list = y->r();
  if (list->type() != LIST_T || !attrsOf(list).empty() || countChildren(list) != 2 * k) return false;
  std::vector<ZEL*> items = childrenOf(list);
  std::string s = "// intrinsic ";
  // The bare name is used only if the node holds nothing else; otherwise expr shows it in full.
  if (const char* name = cleanName(c1, NAME_T))
    s += nameText(name);
  else
    expr(c1, s);
  s += ": D(";
  expr(y, s);
  s += ") = ";
  for (int j = 0; j < k; ++j) {
    if (j) s += " + ";
    // The list holds k variables followed by k factors. For k = 2 the term j = 1 pairs items[3]
    // with items[1], giving D(y) = p1 * D(x1) + p2 * D(x2).
    ZEL* p = items[static_cast<size_t>(k + j)];
    // A factor that is itself a sum or difference needs parentheses before the star, as in "(a +
    // b) * D(x)".
    operand(p, precedence(p) < 2, s);
    s += " * D(";
    expr(items[static_cast<size_t>(j)], s);
    s += ')';
  }
  std::vector<std::string> notes;
  // ARITY_A is left out because the number of terms already shows it.
  std::vector<AttrPair> extra = attrsExcept(node, ARITY_A);
  if (!extra.empty()) notes.push_back(attrsText(extra));
  line(depth, s, notes);
  return true;
}

// Each case tests the shape before it writes or adds a note. A break therefore reaches the
// fallback at the end with no partial output and with empty notes, and the fallback lists the
// attributes itself.
void Viewer::statement(ZEL* node, int depth) {
  std::vector<std::string> notes;
  std::vector<AttrPair> attrs = attrsOf(node);
  switch (node->type()) {
    case ASSGN_T: {
      int n = countChildren(node);
      if (n < 2) break;
      std::string s;
      expr(node->d(), s);
      s += " = ";
      // Several right-hand children stand for their sum.
      for (ZEL* term = node->d()->r(); term; term = term->r()) {
        if (term != node->d()->r()) s += " + ";
        // Later terms that are sums or differences are put in parentheses: children x, a and
        // SUB_T(b, c) print as "x = a + (b - c);". The first term needs none, because addition
        // groups from the left.
        operand(term, n > 2 && term != node->d()->r() && precedence(term) <= 1, s);
      }
      s += ';';
      // Without this note, ASSGN_T(x, a, b) would look the same as ASSGN_T(x, ADD_T(a, b)). The
      // count leaves out the left-hand side, so three children give two terms.
      if (n > 2) notes.push_back("sum of " + std::to_string(n - 1) + " terms");
      if (!attrs.empty()) notes.push_back(attrsText(attrs));
      line(depth, s, notes);
      return;
    }
    case CALL_T: {
      if (formOf(node) != Form::Call) break;
      std::string s;
      callText(node, s);
      s += ';';
      if (!attrs.empty()) notes.push_back(attrsText(attrs));
      line(depth, s, notes);
      return;
    }
    case FOR_LOOP_T: {
      std::vector<ZEL*> c = childrenOf(node);
      // The children are taken by position as index, start, bound, step and body. The body must be
      // a STMTS_T because blockBody treats its children as statements.
      if (c.size() != 5 || c[4]->type() != STMTS_T) break;
      std::string index, start, bound, step;
      expr(c[0], index);
      expr(c[1], start);
      expr(c[2], bound);
      expr(c[3], step);
      if (!attrs.empty()) notes.push_back(attrsText(attrs));
      line(depth, "for (" + index + " = " + start + "; " + index + " < " + bound + "; " + index + " += " + step + ") {",
           notes);
      blockBody(c[4], depth + 1);
      line(depth, "}", {});
      return;
    }
    case STMTS_T:
      line(depth, "{", {});
      blockBody(node, depth + 1);
      line(depth, "}", {});
      return;
    case INTRINSIC_T:
      if (intrinsic(node, depth)) return;
      break;
    default:
      break;
  }
  std::string s;
  fallback(node, s);
  s += ';';
  line(depth, s, notes);
}

// VARS_A is a comma-terminated list of names: "a,b," is shown as "a, b".
std::string varsLine(const std::string& value) {
  std::vector<std::string> names;
  size_t start = 0;
  // The closing comma guarantees that find succeeds for every start inside the string, so comma is
  // never npos. For "a,b," the commas at 1 and 3 give a and b, and start ends at 4, the size.
  bool canonical = !value.empty() && value.back() == ',';
  while (canonical && start < value.size()) {
    size_t comma = value.find(',', start);
    // An empty name, as in "a,,b,", ends the loop and has the raw value shown instead.
    if (comma == start) canonical = false;
    names.push_back(value.substr(start, comma - start));
    start = comma + 1;
  }
  if (!canonical) return "// VARS_A=" + valueText(value.c_str());
  std::string s = "// vars: ";
  for (size_t i = 0; i < names.size(); ++i) {
    if (i) s += ", ";
    s += nameText(names[i].c_str());
  }
  return s;
}

void Viewer::blockBody(ZEL* block, int depth) {
  std::vector<AttrPair> others;
  // Variable lines are written as they are met; the other attributes are collected and follow on
  // one line, ahead of the statements.
  for (AttrPair& a : attrsOf(block)) {
    if (a.first == VARS_A)
      line(depth, varsLine(a.second), {});
    else
      others.push_back(std::move(a));
  }
  if (!others.empty()) line(depth, "// block attributes: " + attrsText(others), {});
  if (!hasChildren(block)) line(depth, "// (no statements)", {});
  for (ZEL* s = block->d(); s; s = s->r()) statement(s, depth);
}

void treeNode(std::ostream& out, ZEL* node, int depth) {
  // Depth 100 still gets a plain indent of 200 blanks. From 101 on the indent stays the same and
  // the depth is written as a number.
  if (depth <= MAX_INDENT_LEVELS) {
    out << std::string(static_cast<size_t>(2 * depth), ' ');
  } else {
    out << std::string(static_cast<size_t>(2 * MAX_INDENT_LEVELS), ' ') << "[depth " << depth << "] ";
  }
  out << type2Name(node->type());
  for (const AttrPair& a : attrsOf(node)) out << ' ' << attrText(a);
  out << '\n';
  for (ZEL* c = node->d(); c; c = c->r()) treeNode(out, c, depth + 1);
}

}  // namespace

std::string valueText(const char* value) {
  if (!*value) return quoted(value);
  // Read as unsigned, bytes from 0x80 up are not below the blank, so UTF-8 values stay unquoted.
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(value); *p; ++p)
    if (*p <= 0x20 || *p == 0x7f || *p == '"' || *p == '\\') return quoted(value);
  return value;
}

std::string expressionText(ZEL* node) {
  std::string s;
  // Only there to satisfy the constructor; expr puts its result in the string.
  std::ostringstream none;
  Viewer(none).expr(node, s);
  return s;
}

void writeView(std::ostream& out, ZEL* bindings, ZEL* trees) {
  Viewer viewer(out);
  // Tells whether anything precedes the next tree, so that blank lines separate the parts but none
  // opens the output.
  bool wrote = false;
  if (bindings) {
    for (const AttrPair& a : attrsOf(bindings)) {
      out << valueText(a.first.c_str()) << " = " << valueText(a.second.c_str()) << '\n';
      wrote = true;
    }
    for (ZEL* c = bindings->d(); c; c = c->r()) {
      // Children of the bindings node have no "key = value" form, so they are written as comment
      // lines.
      std::string s = "// BIND_T child: ";
      viewer.expr(c, s);
      out << s << '\n';
      wrote = true;
    }
  }
  for (ZEL* tree = trees; tree; tree = tree->r()) {
    if (wrote) out << '\n';
    wrote = true;
    // A top-level block is written without braces at depth 0, whereas statement puts braces around
    // a nested one.
    if (tree->type() == STMTS_T)
      viewer.blockBody(tree, 0);
    else
      viewer.statement(tree, 0);
  }
}

// Unlike writeView, this puts no blank lines between trees; each root is recognised by its lack of
// indent.
void writeTree(std::ostream& out, ZEL* bindings, ZEL* trees) {
  if (bindings && (!attrsOf(bindings).empty() || hasChildren(bindings)))
    treeNode(out, bindings, 0);
  for (ZEL* tree = trees; tree; tree = tree->r()) treeNode(out, tree, 0);
}

}  // namespace zelview
