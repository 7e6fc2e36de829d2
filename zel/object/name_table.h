// A table from names to small values, for the per-statement tables that
// hold up to hundreds of thousands of temporaries.
//
// The entries sit in one array probed in line (open addressing, linear
// probing), each with the name's hash, so a lookup usually reads one cache
// line of the array and the name's text once; a std::unordered_map would
// also visit a bucket and a separate node. The table does not own the
// names: each must stay in place as long as it is in the table, and none
// is 2 GiB long. Removing an
// entry moves later entries of its run back, so no marks are left behind.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>
#include <utility>

#include <zel/support/arena.h>
#include <zel/object/name_key.h>

namespace zel {

template <class V>
class NameTable {
  static_assert(std::is_trivially_copyable<V>::value, "entries are moved as bytes");

 public:
  NameTable() = default;
  NameTable(const NameTable&) = delete;
  NameTable& operator=(const NameTable&) = delete;
  NameTable(NameTable&& other) noexcept { swap(other); }
  NameTable& operator=(NameTable&& other) noexcept {
    NameTable gone;
    gone.swap(*this);
    swap(other);
    return *this;
  }
  ~NameTable() { freeSlots(slots_, capacity()); }

  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }

  // The value entered for key, or null.
  V* find(const NameKey& key) {
    if (!size_) return nullptr;
    for (size_t i = key.hash & mask_;; i = (i + 1) & mask_) {
      Slot& slot = slots_[i];
      if (!slot.used()) return nullptr;
      if (slot.holds(key)) return &slot.value;
    }
  }
  const V* find(const NameKey& key) const { return const_cast<NameTable*>(this)->find(key); }

  // Enters key with value unless key is there; true when it was entered.
  bool insert(const NameKey& key, const V& value) {
    if (size_ + 1 > limit_) grow();
    for (size_t i = key.hash & mask_;; i = (i + 1) & mask_) {
      Slot& slot = slots_[i];
      if (!slot.used()) {
        slot.take(key, value);
        ++size_;
        return true;
      }
      if (slot.holds(key)) return false;
    }
  }

  // Removes key if it is there; true when it was.
  bool erase(const NameKey& key) {
    if (!size_) return false;
    size_t i = key.hash & mask_;
    for (;; i = (i + 1) & mask_) {
      Slot& slot = slots_[i];
      if (!slot.used()) return false;
      if (slot.holds(key)) break;
    }
    // Entries after the hole that probed past it move back into it.
    for (size_t j = (i + 1) & mask_; slots_[j].used(); j = (j + 1) & mask_) {
      size_t home = slots_[j].hash & mask_;
      bool reachable = i <= j ? (home <= i || home > j) : (home <= i && home > j);
      if (reachable) {
        slots_[i] = slots_[j];
        i = j;
      }
    }
    slots_[i].lengthAndUse = 0;
    --size_;
    return true;
  }

  // Makes room for entries names without growing on the way: a table whose
  // final size is known is made once, not built up through every smaller
  // one. A large table is then let be fuller than one that grows by itself
  // (three quarters instead of a half): at hundreds of thousands of names
  // the memory counts more than slightly longer probes.
  void reserve(size_t entries) {
    size_t count = capacity() ? capacity() : 8;
    bool large = entries > LARGE_TABLE;
    while (large ? 3 * count < 4 * entries : count < 2 * entries) count *= 2;
    if (count > capacity()) growTo(count);
    if (entries > limit_) limit_ = entries;
  }
  void clear() {
    for (size_t i = 0; i < capacity(); ++i) slots_[i].lengthAndUse = 0;
    size_ = 0;
  }

 private:
  // 24 bytes for a pointer-sized value: the low half of the hash (all that
  // places an entry, up to 2^32 slots) and the length with a use mark on top.
  struct Slot {
    const char* name;
    uint32_t hash;
    uint32_t lengthAndUse;
    V value;

    static constexpr uint32_t IN_USE = uint32_t{1} << 31;
    bool used() const { return lengthAndUse != 0; }
    bool holds(const NameKey& key) const {
      return hash == static_cast<uint32_t>(key.hash) && lengthAndUse == (IN_USE | key.text.size()) &&
             std::memcmp(name, key.text.data(), key.text.size()) == 0;
    }
    void take(const NameKey& key, const V& v) {
      name = key.text.data();
      hash = static_cast<uint32_t>(key.hash);
      lengthAndUse = IN_USE | static_cast<uint32_t>(key.text.size());
      value = v;
    }
  };

  static constexpr size_t LARGE_TABLE = size_t{1} << 16;

  size_t capacity() const { return slots_ ? mask_ + 1 : 0; }

  void grow() { growTo(capacity() ? 2 * capacity() : 8); }

  void growTo(size_t count) {
    size_t old = capacity();
    Slot* previous = slots_;
    slots_ = static_cast<Slot*>(zel::allocate(count * sizeof(Slot)));
    std::memset(static_cast<void*>(slots_), 0, count * sizeof(Slot));
    mask_ = count - 1;
    limit_ = count / 2;
    for (size_t i = 0; i < old; ++i) {
      if (!previous[i].used()) continue;
      size_t j = previous[i].hash & mask_;
      while (slots_[j].used()) j = (j + 1) & mask_;
      slots_[j] = previous[i];
    }
    freeSlots(previous, old);
  }

  // Slots come from the statement arena when one is in scope (arena.h).
  static void freeSlots(Slot* slots, size_t count) {
    if (slots) zel::release(slots, count * sizeof(Slot));
  }

  void swap(NameTable& other) noexcept {
    std::swap(slots_, other.slots_);
    std::swap(mask_, other.mask_);
    std::swap(size_, other.size_);
    std::swap(limit_, other.limit_);
  }

  Slot* slots_ = nullptr;
  size_t mask_ = 0;
  size_t size_ = 0;
  size_t limit_ = 0;  // entries it holds before it grows: half its slots, or what was reserved
};

}  // namespace zel
