// The names the sweep gives its temporaries, and their numbers.
//
// getVar names the N-th temporary of a type "!!" type "_" N, with N in
// decimal without leading zeros. In a block of many temporaries the tables
// of the pass keep the sweep's own "loc" and "adj" ones in a slot per
// number rather than by name; any other name, and every one of a smaller
// block, goes by name.
#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>

constexpr char LOC_PREFIX[] = "!!loc_";
constexpr char ADJ_PREFIX[] = "!!adj_";

// Blocks with at least this many temporaries of the sweep number them.
constexpr int NUMBERED_TEMPORARIES = 4096;

// The number of the temporary named name if the name is prefix and a
// number of up to nine digits, else -1.
template <std::size_t N>
long temporaryNumber(std::string_view name, const char (&prefix)[N]) {
  constexpr std::size_t length = N - 1;
  if (name.size() <= length || std::memcmp(name.data(), prefix, length) != 0) return -1;
  std::string_view digits = name.substr(length);
  if (digits.size() > 9 || (digits[0] == '0' && digits.size() > 1)) return -1;
  long number = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return -1;
    number = number * 10 + (c - '0');
  }
  return number;
}
