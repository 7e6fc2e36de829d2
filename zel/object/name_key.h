// A name with its hash, for the tables that look a name up and then enter
// it: the hash is worked out once and the table reuses it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace zel {

// A hash for the short names of variables and temporaries: eight bytes at a
// time, each step a multiply and a shift, worked out in place.
inline size_t hashName(std::string_view name) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(name.data());
  size_t n = name.size();
  uint64_t h = 0x9E3779B97F4A7C15ull ^ n;
  for (; n >= 8; p += 8, n -= 8) {
    uint64_t word;
    std::memcpy(&word, p, 8);
    h = (h ^ word) * 0xBF58476D1CE4E5B9ull;
    h ^= h >> 31;
  }
  uint64_t rest = 0;
  for (size_t i = 0; i < n; ++i) rest |= static_cast<uint64_t>(p[i]) << (8 * i);
  h = (h ^ rest) * 0x94D049BB133111EBull;
  return static_cast<size_t>(h ^ (h >> 29));
}

// hashName for tables keyed by std::string.
struct NameHash {
  size_t operator()(std::string_view name) const { return hashName(name); }
};

struct NameKey {
  std::string_view text;
  size_t hash;
  explicit NameKey(std::string_view name) : text(name), hash(hashName(name)) {}
  NameKey(std::string_view name, size_t known) : text(name), hash(known) {}
  bool operator==(const NameKey& other) const { return hash == other.hash && text == other.text; }
};

struct NameKeyHash {
  size_t operator()(const NameKey& key) const { return key.hash; }
};

}  // namespace zel
