// Edits in source order, overlaps refused (edit_list.h).
#include "cfront/walk/edit_list.h"

#include <algorithm>
#include <utility>

#include "cfront/chain_failure.h"

namespace cfront {
namespace {

// Whether a and b claim a common byte, or one inserts strictly inside the
// other or where the other inserts too (their order would be a guess).
bool overlap(const Edit& a, const Edit& b) {
  if (a.begin == a.end && b.begin == b.end) return a.begin == b.begin;
  if (a.begin == a.end) return b.begin < a.begin && a.begin < b.end;
  if (b.begin == b.end) return a.begin < b.begin && b.begin < a.end;
  return a.begin < b.end && b.begin < a.end;
}

// Source order: by begin, an insertion before the edit that begins there.
bool before(const Edit& a, const Edit& b) {
  if (a.begin != b.begin) return a.begin < b.begin;
  return a.begin == a.end && b.begin != b.end;
}

}  // namespace

std::size_t EditList::add(Edit edit) {
  auto at = std::upper_bound(edits_.begin(), edits_.end(), edit, before);
  if ((at != edits_.end() && overlap(edit, *at)) || (at != edits_.begin() && overlap(edit, *(at - 1))))
    refuse(edit.begin, "two edits of the body overlap here (a fault of the C front end)");
  std::size_t index = static_cast<std::size_t>(at - edits_.begin());
  edits_.insert(at, std::move(edit));
  return index;
}

void appendText(std::vector<Piece>& pieces, const std::string& text) {
  if (!pieces.empty() && pieces.back().kind == Piece::Kind::Text) {
    pieces.back().text += text;
    return;
  }
  Piece p;
  p.text = text;
  pieces.push_back(std::move(p));
}

}  // namespace cfront
