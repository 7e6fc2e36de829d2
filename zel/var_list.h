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
#include <unordered_set>

#include "arena.h"

class VarList {
 public:
  VarList() = default;
  VarList(const VarList&) = delete;
  VarList& operator=(const VarList&) = delete;

  // Records name unless it is already listed; true when it was new.
  bool add(std::string_view name) {
    if (index_.count(name)) return false;
    names_.emplace_back(name);
    index_.insert(names_.back());
    return true;
  }
  int count() const { return static_cast<int>(names_.size()); }
  bool contains(std::string_view name) const { return index_.count(name) != 0; }
  // Appends every name followed by "," to out.
  void join(std::string& out) const {
    for (const std::string& name : names_) {
      out += name;
      out += ',';
    }
  }
  void clear() {
    index_.clear();
    names_.clear();
  }

 private:
  std::deque<std::string, zel::ArenaAllocator<std::string>> names_;
  std::unordered_set<std::string_view, std::hash<std::string_view>, std::equal_to<std::string_view>,
                     zel::ArenaAllocator<std::string_view>>
      index_;
};
