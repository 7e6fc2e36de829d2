// Finding the top-level trees of an input without building them.
//
// The whole input is read into memory and walked once with the reader's own
// checks (checkTree), recording where each complete top-level tree lies; a
// tree cut off by the end of the input ends the trees there, as the reader
// ends them. With a team of several threads a large input is read in pieces
// and checked in parts side by side, with the same result and the same
// first failure as one walk from the start. Module::scanInput reads its
// input this way, and zelcheck its two files.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include <zel/tree/text_reader.h>

namespace zel {

class InputText;
class ThreadTeam;

struct TreeSpan {
  // Left unset, so that a list of them can be made before it is filled.
  TreeSpan() {}
  TreeSpan(size_t treeBegin, size_t treeEnd) : begin(treeBegin), end(treeEnd) {}
  size_t begin;  // just after the tree's opening word
  size_t end;    // just after its closing word
};

// No tree is cut off by the end of the input.
constexpr size_t NO_CUT_OFF = static_cast<size_t>(-1);

struct TreeScanOptions {
  // What the walk admits, as the reader that builds the trees later.
  ReaderLimits limits;
  // By default a place the reader refuses ends the process with the
  // reader's own message, as reading the trees would; with this set it
  // ends the scan instead, and the result says so, for a caller that
  // reports it its own way.
  bool refusalEndsScan = false;
  // By default the BIND_T trees are left out of the list and the last one
  // is given apart; with this set they stay in the list, in file order.
  bool bindingsInList = false;
};

struct ScannedTrees {
  std::vector<TreeSpan> spans;  // in file order
  bool haveBindings = false;
  TreeSpan bindings{0, 0};      // the last BIND_T tree, unless kept in spans
  size_t cutOff = NO_CUT_OFF;   // where a tree the input ends in starts
  bool refused = false;         // the scan ended where the reader refuses the text
};

// Reads the input of fd whole into text and scans it with the team's
// threads (the caller's among them).
void scanTopLevelTrees(int fd, InputText& text, ThreadTeam& team, const TreeScanOptions& options,
                       ScannedTrees& result);
// The same for text already in memory, on the calling thread alone.
void scanTopLevelTrees(std::string_view text, const TreeScanOptions& options, ScannedTrees& result);

}  // namespace zel
