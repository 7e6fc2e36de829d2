// Which members of a struct carry derivatives, and the derivative struct
// that holds them. This is the one place that decides it: a member is
// active when it is a double, a one-dimensional double array, a double
// pointer, or a struct with a name (or an array of them) with active
// members of its own; a struct with active members is active unless the object is const
// (a `const struct P *p` is passive data). For `struct P { double k; double
// y[3]; double *x; int n; }` the derivative struct is
//   struct d_P { double k[ad_GRAD_MAX]; double y[3 * ad_GRAD_MAX]; double *x; };
// (the derivative prefix, d_, before the struct's name), holding for each
// active member its derivative object and nothing for the others.
#pragma once

#include <string>

#include "cfront/c_ast/c_tree.h"

namespace cfront {

bool isActiveMember(const Record::Field& member);
bool hasActiveMembers(const Record& record);
// Whether an object of the struct type record (null for another type)
// carries derivatives: a struct, never a union, with active members, not
// const.
bool isActiveStruct(const Record* record, bool constObject);

// Whether what is read through an object of the struct type record is
// passive data: it is const, or nothing in it is floating-point. (A union
// or a struct whose floating-point members are not active members, such as
// a two-dimensional array, is neither active nor passive: its reads are
// not followed.)
bool isPassiveData(const Record* record, bool constObject);

// "struct d_P", with the derivative prefix of the file.
std::string derivativeStructName(const std::string& prefix, const Record& record);
// "struct d_P { double k[ad_GRAD_MAX]; ... };\n"
std::string derivativeStructDefinition(const std::string& prefix, const Record& record);
// The initialiser of a derivative struct that sets it to 0 with a value for
// every member, as C++'s -Wextra wants: "{{0}, {0}, 0, {{0}}}".
std::string derivativeStructZero(const Record& record);

}  // namespace cfront
