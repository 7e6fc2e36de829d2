// The renaming of a block's temporaries, numbered afresh from 0 in order of
// first appearance (Adjoint::rename).
//
// What a temporary is renamed to is kept as a node holding the attribute
// list NAME_A=new, which every renamed node whose list is just its name
// shares instead of building one of its own. The new name is kept there
// only, so that an entry takes the room of a freed attribute list. In a
// block of many temporaries the sweep's own are found by number, in a slot
// each (numbered_slots.h): an index of their names would be most of the
// memory the renaming takes.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "numbered_slots.h"
#include <zel/support/arena.h>
#include <zel/object/name_table.h>
#include <zel/tree/node.h>

class Renaming {
 public:
  struct Renamed {
    std::string old;
    std::unique_ptr<ZEL> named;
    const char* name() const { return named->getAttr(NAME_A); }
    // In the statement arena, like the nodes.
    static void* operator new(std::size_t size) { return zel::allocate(size); }
    static void operator delete(void* block, std::size_t size) { zel::release(block, size); }
  };

  // A fresh renaming; with numbered set, the sweep's "loc" temporaries
  // below locs and "adj" ones below adjs are found by number.
  void start(bool numbered, int locs, int adjs);
  // The renaming of the temporary old, or null.
  const Renamed* find(std::string_view old) const {
    if (Renamed** slot = slots_.find(old)) return *slot;
    Renamed* const* found = index_.find(zel::NameKey(old));
    return found ? *found : nullptr;
  }
  const Renamed* add(std::string_view old, std::string name);
  // The numbers the next new "loc" and "adj" names take.
  int nextLoc() { return locs_++; }
  int nextAdj() { return adjs_++; }
  // Frees the tables once the renaming is done.
  void release();

 private:
  // Old temporary names to new. Each entry is made on its own, so the old
  // name the index refers to stays in place.
  std::vector<std::unique_ptr<Renamed>, zel::ArenaAllocator<std::unique_ptr<Renamed>>> renamed_;
  zel::NameTable<Renamed*> index_;
  NumberedSlots<Renamed*> slots_;
  int locs_ = 0;
  int adjs_ = 0;
};
