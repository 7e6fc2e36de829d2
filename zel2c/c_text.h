// What the block printer needs to know about a piece of C text it copies.
//
// The names and passive leaves of a block arrive as C text (from the plan or
// from the statements c2zel wrote). The printer puts such a text beside
// operators, so it must know how tightly the text binds: a lone name, a
// literal, a subscript or a parenthesised expression can stand anywhere;
// anything else is put in parentheses. The partials that go through the
// variadic ad_adj_axpy_n must be doubles, so it also tells a literal of type
// double from one that is not (2 is an int, 2.0f a float).
#pragma once

#include <string_view>

namespace zel2c {

// How tightly C text binds, as the printer compares it with what an operator
// needs of its operand: higher binds tighter.
enum Binding : int {
  LOOSE = 0,           // anything else: parenthesised wherever it is put
  ASSIGNMENT_RHS = 2,  // what may stand right of '=' or as an argument
  ADDITIVE = 12,       // a + b, a - b
  MULTIPLICATIVE = 13, // a * b, a / b
  UNARY = 15,          // -a, +a, (double)a
  POSTFIX = 16,        // a, 1.5, a[i], f(x), (a + b)
};

// POSTFIX for a whole primary or postfix expression (an identifier, a
// number, a string or character literal or a parenthesised expression, then
// any subscripts, calls and member selections); UNARY for '-' or '+' before
// one; LOOSE for anything else, the empty text included.
Binding bindingOf(std::string_view text);

// Whether text is a decimal floating constant of type double, optionally
// negated: "2.0", "-1.000000000000000e+00", ".5", "1e3"; not "2", "2.0f",
// "2.0L" or "x".
bool isDoubleLiteral(std::string_view text);

// Whether text can be copied into C as one expression without changing what
// surrounds it: not empty, brackets balanced, string and character literals
// closed, and outside them no ';', '{', '}', '#', comment or line break. A
// leaf of a block is written by c2zel from the user's C; this keeps a
// damaged or hand-made GENERATED from breaking the code around the leaf.
bool isCopyableExpression(std::string_view text);

// Whether text is a C identifier.
bool isIdentifier(std::string_view text);

}  // namespace zel2c
