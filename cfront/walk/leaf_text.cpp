// The C text of the passive parts of an active statement, as the ZEL
// leaves and the hoisted C code carry it: one line of the source, a name
// or a number read from its first byte without asking for the extent
// (c_text.h lexes it).
#include <string>

#include <zel/object/attributes.h>

#include "cfront/chain_failure.h"
#include "cfront/c_text.h"
#include "cfront/walk/rules.h"

namespace cfront {
std::string textOf(FunctionWalk& w, const Node& c) {
  const Node& inner = *stripImplicit(&c);
  Kind k = inner.kind;
  if (k == Kind::Name || k == Kind::IntegerLiteral || k == Kind::FloatingLiteral) {
    std::size_t b = plainBegin(inner);
    if (b != NOT_PLAIN) {
      std::size_t e = k == Kind::Name ? identifierEnd(w.source, b) : numberEnd(w.source, b);
      if (e > b) return w.source.substr(b, e - b);
    }
  }
  Range r = c.range();
  return oneLine(w.source, r.begin, r.end);
}

// An unsigned part converted where it enters double arithmetic, as C
// converts it: the generator negates and multiplies its leaves, and -j of
// an unsigned j is 2^N - j in C.
std::string enteringDouble(const Node& part, std::string text) {
  const Node& inner = *stripImplicit(&part);
  if (!inner.wrapsUnsigned) return text;
  return standsAlone(text) ? "(double)" + text : "(double)(" + text + ")";
}

// literal --> #(CONST_T literal)   unsigned --> #(VAR_T (double)text)
// other --> #(VAR_T text), as written: zel2c decides where it needs
// parentheses. An operand's literal zero is other: the generator's
// identities with 0 (x * 0 --> 0, x + 0 --> x, 0 - x --> -x, 0 / x --> 0)
// would give F_d another value than F's where x is infinite, not a number
// or a zero of either sign.
ZEL* leaf(FunctionWalk& w, StatementWork& s, const Node& e, LeafUse use) {
  Kind k = stripImplicit(&e)->kind;
  std::string text = textOf(w, e);
  if (text.empty())
    refuse(e.location(), "a part of this statement comes from a macro argument; write it without the macro");
  text = enteringDouble(e, text);
  bool literal = (k == Kind::IntegerLiteral || k == Kind::FloatingLiteral) &&
                 ((text[0] >= '0' && text[0] <= '9') || text[0] == '.') &&
                 !(use == LeafUse::Operand && isZeroNumber(text));
  return textLeaf(s, text, literal, e.location());
}

ZEL* textLeaf(StatementWork& s, const std::string& text, bool literal, std::size_t at) {
  checkAttributeText(text, at);
  if (literal) {
    checkAttributeLength(VALUE_A, text, at);
    return s.trees.constant(text);
  }
  checkAttributeLength(NAME_A, text, at);
  return s.trees.var(text);
}

}  // namespace cfront
