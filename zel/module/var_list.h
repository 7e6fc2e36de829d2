// The names of the temporaries one generated tree declares.
//
// Each name is kept once, in order of first use; the driver writes the list
// as the tree's comma-terminated VARS_A. Names live in a deque, which never
// moves them, so the index beside it can refer to their text: a lookup
// builds no string and allocates nothing.
#pragma once

#include <deque>
#include <string>
#include <string_view>

#include <zel/support/arena.h>
#include <zel/object/name_key.h>
#include <zel/object/name_table.h>

class VarList {
 public:
  VarList() = default;
  VarList(const VarList&) = delete;
  VarList& operator=(const VarList&) = delete;

  // Records name unless it is already listed; true when it was new.
  bool add(std::string_view name) {
    if (ignoring_) return false;
    zel::NameKey key(name);
    if (index_.find(key)) return false;
    names_.emplace_back(name);
    index_.insert(zel::NameKey(names_.back(), key.hash), true);
    return true;
  }
  int count() const { return static_cast<int>(names_.size()); }
  bool contains(std::string_view name) const { return index_.find(zel::NameKey(name)) != nullptr; }
  // Appends every name followed by "," to out.
  void join(std::string& out) const {
    size_t length = out.size();
    for (const std::string& name : names_) length += name.size() + 1;
    out.reserve(length);
    for (const std::string& name : names_) {
      out += name;
      out += ',';
    }
  }
  void clear() {
    index_.clear();
    names_.clear();
    ignoring_ = false;
  }
  // Names added from now until the next clear are not kept: for names that
  // a later pass lists afresh.
  void ignoreUntilCleared() { ignoring_ = true; }

 private:
  std::deque<std::string, zel::ArenaAllocator<std::string>> names_;
  // The hash is kept with the name, so a name is hashed once when added.
  zel::NameTable<bool> index_;
  bool ignoring_ = false;
};
