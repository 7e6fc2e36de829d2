// Reading an operator from the source (operator_text.h).
//
// Asking the parser for an extent means measuring its last token, the
// dearest question of a walk; an operator is found from the cheap location
// of its right operand where the text allows it, and from the extents
// otherwise.
#include "cfront/c_ast/operator_text.h"

#include <cstring>

#include "cfront/c_text.h"

namespace cfront {
namespace {

bool isOperatorChar(char c) {
  return c == '+' || c == '-' || c == '*' || c == '/' || c == '%' || c == '<' || c == '>' || c == '=' || c == '!' ||
         c == '&' || c == '|' || c == '^' || c == ',';
}

bool isBinary(std::string_view op) { return isOperator(op) && op != "!" && op != "~" && op != "++" && op != "--"; }

// The binary operator just before offset b, skipping blanks; "" when the
// text does not say it plainly.
std::string operatorBefore(const std::string& src, std::size_t b) {
  std::size_t i = b;
  while (i > 0 && (src[i - 1] == ' ' || src[i - 1] == '\t' || src[i - 1] == '\n' || src[i - 1] == '\r')) --i;
  std::size_t end = i;
  while (i > 0 && end - i < 4 && isOperatorChar(src[i - 1])) --i;
  if (i > 0 && isOperatorChar(src[i - 1])) return "";
  if (end >= 2 && src[end - 1] == '/' && src[end - 2] == '*') return "";  // a comment's end
  std::string run = src.substr(i, end - i);
  for (std::size_t n = run.size() < 3 ? run.size() : 3; n > 0; --n) {
    std::string op = run.substr(run.size() - n);
    if (!isBinary(op)) continue;
    std::string rest = run.substr(0, run.size() - n);
    if (rest.empty() || rest == "++" || rest == "--") return op;
    return "";
  }
  return "";
}

// l op r
std::string binaryText(const Node& l, const Node& r, const std::string& src) {
  std::size_t rb = plainBegin(r);
  if (rb != NOT_PLAIN) {
    std::string op = operatorBefore(src, rb);
    if (!op.empty()) return op;
  }
  std::size_t a = l.range().end, b = r.range().begin;
  if (b < a) return "";
  return oneLine(src, a, b);
}

// op x | x op
std::string unaryText(const Node& op, const Node& operand, const std::string& src) {
  std::size_t ob = plainBegin(op), xb = plainBegin(operand);
  if (ob != NOT_PLAIN && xb != NOT_PLAIN && xb > ob && xb - ob <= 4) return oneLine(src, ob, xb);
  Range o = op.range(), x = operand.range();
  if (x.begin > o.begin) return oneLine(src, o.begin, x.begin);
  if (o.end > x.end) return oneLine(src, x.end, o.end);
  return "";
}

}  // namespace

std::string operatorOf(const Node& n, const std::string& source) {
  std::string text;
  if (n.kind == Kind::Unary && n.childCount == 1) text = unaryText(n, *n.first, source);
  if ((n.kind == Kind::Binary || n.kind == Kind::CompoundAssign) && n.childCount == 2)
    text = binaryText(*n.first, *n.last, source);
  return isOperator(text) ? text : "";
}

bool isAssignment(std::string_view op) {
  std::size_t n = op.size();
  if (n == 0 || n > 3 || op[n - 1] != '=') return false;
  if (n == 1) return true;
  if (n == 2) return std::strchr("+-*/%&|^", op[0]) != nullptr;
  return (op[0] == '<' && op[1] == '<') || (op[0] == '>' && op[1] == '>');
}

bool isOperator(std::string_view op) {
  std::size_t n = op.size();
  if (n == 1) return std::strchr("+-*/%<>&|^,!~=", op[0]) != nullptr;
  if (n == 2) {
    char a = op[0], b = op[1];
    if (b == '=') return std::strchr("+-*/%&|^<>=!", a) != nullptr;
    return (a == b && std::strchr("<>&|+-", a) != nullptr);
  }
  return n == 3 && isAssignment(op);
}

}  // namespace cfront
