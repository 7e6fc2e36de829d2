// What the rules for pointers into arrays share among their files:
// pointer_targets.cpp (where a pointer points and what its companion is),
// work_arrays.cpp (companions of work arrays from malloc and calloc) and
// pointers.cpp (declarations, moves and reads through moved pointers).
#pragma once

#include <cstddef>
#include <string>

#include "cfront/walk/rules.h"

namespace cfront {

// Refuses a pointer construct with --reverse, which does not take them yet.
[[noreturn]] void refusePointerInReverse(std::size_t at);
// text, parenthesised unless it stands alone.
std::string groupedText(const std::string& text);
// An offset of a pointer (or a work array's size), as written; it is
// evaluated again for the companion, so a call or an assignment in it is
// refused.
std::string offsetText(FunctionWalk& w, const Node& offset);
LocalPointer* localPointer(FunctionWalk& w, const Decl* decl);
// The companion's value for the value assigned to the pointer target
// (its C text, "" for none) and whether it allocates.
std::string assignedCompanion(FunctionWalk& w, const Decl* target, const Node& value, bool& allocates);

// malloc(bytes), calloc(count, size), (double *) malloc(...): the call,
// else null; realloc is refused.
const Node* allocation(const Node& value);
// The companion's allocation for the work array name from value, and
// its size in bytes (C text).
std::string companionAllocation(FunctionWalk& w, const std::string& name, const Node& value, std::string& bytes);
// free(w) of an active local pointer: the free of its companion, else "".
std::string freedCompanion(FunctionWalk& w, const Node& call);
// What a failed allocation of p's companion does, as statements and as
// the operands of a comma expression.
// bytes: the size the companion's allocation asked for.
std::string allocationFailure(FunctionWalk& w, const LocalPointer& p, const std::string& bytes);
std::string allocationFailureInExpression(FunctionWalk& w, const LocalPointer& p, const std::string& bytes);

}  // namespace cfront
