// A slot per numbered temporary of the sweep, for the tables of a large block.
//
// In a block of many temporaries, an index of the sweep's own temporaries by
// name would be most of the memory a table takes; their ids (kind and
// number, temporary_names.h) index a slot each instead. Names of other
// variables, and numbers beyond the sweep's, have no slot: the table that
// holds these slots keeps those by name.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "temporary_names.h"
#include <zel/support/arena.h>

template <class T>
class NumberedSlots {
 public:
  // From now on "loc" temporaries numbered below locs and "adj" ones below
  // adjs have a slot, holding T{} until it is set. The slots of a kind are
  // made when the first of them is looked up, so a kind no one looks up
  // takes no room.
  void number(int locs, int adjs) {
    locs_.count = locs > 0 ? static_cast<std::size_t>(locs) : 0;
    adjs_.count = adjs > 0 ? static_cast<std::size_t>(adjs) : 0;
    numbered_ = true;
  }
  bool numbered() const { return numbered_; }
  // The slot of the temporary named name, or null when it has none.
  T* find(std::string_view name) const {
    if (!numbered_) return nullptr;
    TemporaryId id = TemporaryId::of(name);
    if (id.kind == TemporaryKind::Loc) return locs_.at(id.number);
    if (id.kind == TemporaryKind::Adj) return adjs_.at(id.number);
    return nullptr;
  }
  // No slots, and their room given back.
  void release() {
    locs_ = Kind();
    adjs_ = Kind();
    numbered_ = false;
  }

 private:
  struct Kind {
    std::size_t count = 0;
    std::vector<T, zel::ArenaAllocator<T>> slots;
    T* at(std::size_t number) {
      if (number >= count) return nullptr;
      if (slots.empty()) slots.assign(count, T{});
      return &slots[number];
    }
  };
  mutable Kind locs_;
  mutable Kind adjs_;
  bool numbered_ = false;
};
