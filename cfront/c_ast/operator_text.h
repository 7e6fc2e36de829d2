// The operator of a unary or binary node, and what kind of operator a text
// is. libclang 14 names no operator (clang_getCursorBinaryOperatorKind and
// its unary twin come with libclang 17), so the operator is read from the
// source between the operands; when the chain requires libclang 17, this
// is the one function that asks the parser instead.
#pragma once

#include <string>

#include "cfront/c_ast/c_tree.h"

namespace cfront {

// The operator of a Unary, Binary or CompoundAssign node whose children are
// built, as written; "" when the source does not say it plainly (a macro
// writes it).
std::string operatorOf(const Node& n, const std::string& source);

// Operators are at most three characters: they are told apart by their
// characters rather than by comparing with a list of strings.
bool isOperator(std::string_view op);
bool isAssignment(std::string_view op);  // = += -= ... <<= >>=

}  // namespace cfront
