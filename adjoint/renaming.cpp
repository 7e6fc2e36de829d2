// The renaming of temporaries; see renaming.h.
#include "renaming.h"

void Renaming::start(bool numbered, int locs, int adjs) {
  // Drops the previous names and restarts both counters at 0.
  release();
  if (numbered) slots_.number(locs, adjs);
}

const Renaming::Renamed* Renaming::add(std::string_view old, std::string name) {
  std::unique_ptr<ZEL> named(new ZEL(LOC_T));
  named->addAttr(NAME_A, name.c_str());
  renamed_.push_back(std::unique_ptr<Renamed>(new Renamed{std::string(old), std::move(named)}));
  Renamed* entry = renamed_.back().get();
  // The key is the entry's own copy of the name, so it does not depend on the caller's text; a
  // name without a slot goes into the index.
  if (Renamed** slot = slots_.find(entry->old))
    *slot = entry;
  else
    index_.insert(zel::NameKey(entry->old), entry);
  return entry;
}

void Renaming::release() {
  index_ = zel::NameTable<Renamed*>();
  decltype(renamed_)().swap(renamed_);
  slots_.release();
  locs_ = adjs_ = 0;
}
