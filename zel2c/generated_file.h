// GENERATED.zel as zel2c reads it: the generator's return bindings, then one
// block (STMTS_T) per statement.
//
// The file is read whole and every tree checked once with the library's
// reader (malformed text gets the reader's own messages and exit status), so
// that the number of blocks is known before any is printed; each block is
// then parsed only when its turn comes and freed after it is printed, so the
// trees of a large file are never all in memory at once.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include <zel/node.h>
#include "zel2c_error.h"

namespace zel2c {

class GeneratedFile {
 public:
  // Throws Error when path cannot be read, is empty, does not begin with a
  // BIND_T tree, has another tree than STMTS_T after it, or ends inside a
  // tree (a file cut off).
  explicit GeneratedFile(const std::string& path);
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

 private:
  struct Span {
    std::size_t begin;  // just after the tree's opening word
    std::size_t end;    // just after its closing word
  };
  long lineAt(std::size_t offset);
  Error errorAt(std::size_t offset, const std::string& message);

  std::string path_;
  std::string text_;
  ZEL prototype_{0};
  ZEL* bindings_ = nullptr;
  std::vector<Span> blocks_;
  std::size_t countedTo_ = 0;  // newlines before this offset are in countedLines_
  long countedLines_ = 0;
};

}  // namespace zel2c
