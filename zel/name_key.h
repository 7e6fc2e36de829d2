// A name with its hash, for the tables that look a name up and then enter
// it: the hash is worked out once and the table reuses it.
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

namespace zel {

struct NameKey {
  std::string_view text;
  size_t hash;
  explicit NameKey(std::string_view name) : text(name), hash(std::hash<std::string_view>()(name)) {}
  NameKey(std::string_view name, size_t known) : text(name), hash(known) {}
  bool operator==(const NameKey& other) const { return hash == other.hash && text == other.text; }
};

struct NameKeyHash {
  size_t operator()(const NameKey& key) const { return key.hash; }
};

}  // namespace zel
