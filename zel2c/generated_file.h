// GENERATED.zel as zel2c reads it: the generator's return bindings, then one
// block (STMTS_T) per statement.
//
// The file is read whole and its first tree, the bindings, parsed; then
// every later tree is checked once with the library's reader (malformed text
// gets the reader's own messages and exit status), so that the number of
// blocks is known before any is printed. Each block is parsed only when its
// turn comes and freed after it is printed, so the trees of a large file
// are never all in memory at once.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include <zel/tree/node.h>
#include "cfront/chain_failure.h"

namespace zel2c {

class GeneratedFile {
 public:
  // Reads the file and its bindings; throws ChainFailure when path cannot be read,
  // has no tree or does not begin with a BIND_T tree.
  explicit GeneratedFile(const std::string& path);
  // The same for a file's text held in memory; name stands for its path.
  GeneratedFile(const std::string& name, std::string text);
  // Checks the trees after the bindings and notes the blocks; throws ChainFailure
  // for another tree than STMTS_T, or a file that ends inside a tree (cut
  // off). Until then the file has no blocks.
  void scanBlocks();
  ~GeneratedFile();
  GeneratedFile(const GeneratedFile&) = delete;
  GeneratedFile& operator=(const GeneratedFile&) = delete;

  const std::string& path() const { return path_; }
  const ZEL& bindings() const { return *bindings_; }
  std::size_t blockCount() const { return blocks_.size(); }
  // The tree of block k, which the caller frees with tfree().
  ZEL* parseBlock(std::size_t k) const;
  // The line (from 1) on which block k starts, for messages; cheap when
  // asked in increasing order.
  long lineOfBlock(std::size_t k);
  // Gives back the memory of the text once every block has been printed;
  // no block can be parsed after.
  void releaseText();

 private:
  struct Span {
    std::size_t begin;  // just after the tree's opening word
    std::size_t end;    // just after its closing word
  };
  bool nextTree(int& rootType, std::size_t& opening, Span& span);
  long lineAt(std::size_t offset);
  cfront::ChainFailure errorAt(std::size_t offset, const std::string& message);

  std::string path_;
  std::string text_;
  ZEL prototype_{0};
  ZEL* bindings_ = nullptr;
  std::vector<Span> blocks_;
  std::size_t scanned_ = 0;    // the text before this offset has been read as trees
  std::size_t countedTo_ = 0;  // newlines before this offset are in countedLines_
  long countedLines_ = 0;
};

}  // namespace zel2c
