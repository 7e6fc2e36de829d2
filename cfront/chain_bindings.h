// The bindings by which c2zel hands its options on to zel2c.
//
// The generator copies bindings it does not read into its return bindings
// unchanged, so zel2c finds in GENERATED the functions and parser arguments
// c2zel used, and the hash of the source it read: it makes the same plan
// again, and refuses a source that changed in between.
#pragma once

#include <string>
#include <vector>

namespace cfront {

constexpr const char* FUNCTIONS_BINDING = "AD_C_FUNCTIONS";
constexpr const char* PARSER_ARGS_BINDING = "AD_C_PARSER_ARGS";
constexpr const char* SOURCE_HASH_BINDING = "AD_C_SOURCE_HASH";

// A list as one binding value: items separated by one blank, each with '%',
// blanks, '+', ']' and control characters written as %XX; and back.
std::string joinItems(const std::vector<std::string>& items);
std::vector<std::string> splitItems(const std::string& value);

// 16 lower-case hex digits: the 64-bit FNV-1a hash of the bytes.
std::string sourceHash(const std::string& bytes);

}  // namespace cfront
