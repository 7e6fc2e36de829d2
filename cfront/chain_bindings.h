// The binding by which c2zel ties its statements to its plan file.
//
// The generator copies bindings it does not read into its return bindings
// unchanged, so zel2c finds in GENERATED the key of the plan whose
// statements it was made from (planKeyHash, cfront/plan_file.h): it takes
// only that plan file, and so never puts blocks made for one source or one
// set of options into the functions of another.
#pragma once

#include <string>

namespace cfront {

constexpr const char* PLAN_KEY_BINDING = "AD_C_PLAN_KEY";

// 16 lower-case hex digits: the 64-bit FNV-1a hash of the bytes.
std::string sourceHash(const std::string& bytes);

}  // namespace cfront
