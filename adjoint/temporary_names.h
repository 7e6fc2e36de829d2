// The names the sweep gives its temporaries, and their ids.
//
// getVar names the N-th temporary of a type "!!" type "_" N, with N in
// decimal without leading zeros. A TemporaryId is the kind ("loc" or "adj")
// and number such a name stands for; the tables of a large block keep the
// sweep's own temporaries by id, in a slot per number, rather than by name
// (numbered_slots.h), and the deferred adjoint statements keep only the ids
// of theirs (sweep_results.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

constexpr char LOC_PREFIX[] = "!!loc_";
constexpr char ADJ_PREFIX[] = "!!adj_";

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

enum class TemporaryKind : uint8_t { None, Loc, Adj };

struct TemporaryId {
  TemporaryKind kind = TemporaryKind::None;
  uint32_t number = 0;

  // The id of a name getVar gives, or one of kind None for any other name.
  static TemporaryId of(std::string_view name) {
    long number = temporaryNumber(name, LOC_PREFIX);
    if (number >= 0) return {TemporaryKind::Loc, static_cast<uint32_t>(number)};
    number = temporaryNumber(name, ADJ_PREFIX);
    if (number >= 0) return {TemporaryKind::Adj, static_cast<uint32_t>(number)};
    return {};
  }
  static TemporaryId adj(long number) { return {TemporaryKind::Adj, static_cast<uint32_t>(number)}; }

  explicit operator bool() const { return kind != TemporaryKind::None; }

  // Room for the longest name with its terminating zero.
  static constexpr std::size_t NAME_ROOM = sizeof LOC_PREFIX + 10;
  // Writes the name getVar gives into room and returns where it starts
  // there (the digits are written from the end back).
  const char* writeName(char (&room)[NAME_ROOM]) const {
    const char* prefix = kind == TemporaryKind::Loc ? LOC_PREFIX : ADJ_PREFIX;
    constexpr std::size_t prefixLength = sizeof LOC_PREFIX - 1;
    static_assert(sizeof LOC_PREFIX == sizeof ADJ_PREFIX, "the prefixes are of one length");
    char* p = room + NAME_ROOM;
    *--p = '\0';
    uint32_t rest = number;
    do *--p = static_cast<char>('0' + rest % 10);
    while (rest /= 10);
    p -= prefixLength;
    std::memcpy(p, prefix, prefixLength);
    return p;
  }
  std::string name() const {
    char room[NAME_ROOM];
    return writeName(room);
  }
};
