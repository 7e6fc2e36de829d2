// The edits of one function body, kept in source order. An edit that
// overlaps one already in the list is refused the moment it is added, so
// a fault of the rules shows where the edit is made, not when zel2c puts
// the output together. Two edits may touch (one ends where the next
// begins), and an insertion (begin == end) may stand at either end of
// another edit, where it goes first.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "cfront/plan.h"

namespace cfront {

class EditList {
 public:
  explicit EditList(std::vector<Edit>& edits) : edits_(edits) {}

  // Adds an edit in its place; its index there (which a later edit before
  // it moves on). An overlap is refused as a fault of the front end.
  std::size_t add(Edit edit);

  std::size_t size() const { return edits_.size(); }
  Edit& operator[](std::size_t i) { return edits_[i]; }

 private:
  std::vector<Edit>& edits_;
};

// Appends literal text to pieces, to the last piece when that is text.
void appendText(std::vector<Piece>& pieces, const std::string& text);

}  // namespace cfront
