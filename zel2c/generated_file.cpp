// Reading GENERATED.zel; see generated_file.h.
#include "generated_file.h"

#include <algorithm>
#include <utility>

#include <zel/tree/node_types.h>
#include <zel/tree/text_reader.h>
#include <zel/support/whole_file.h>

namespace zel2c {

namespace {

// Turns the reader's false return into an exception whose message is the text the reader put in
// problem.
std::string wholeFile(const std::string& path) {
  std::string text, problem;
  if (!zel::readWholeFile(path, text, problem)) throw cfront::ChainFailure(problem);
  return text;
}

}  // namespace

// The text is read before any member is set up, so an unreadable file throws without an object
// having been made.
GeneratedFile::GeneratedFile(const std::string& path) : GeneratedFile(path, wholeFile(path)) {}

// If this throws, the destructor does not run. Nothing is lost by that, because bindings_ is set
// only in the last statement, after every check here has passed.
GeneratedFile::GeneratedFile(const std::string& name, std::string text) : path_(name), text_(std::move(text)) {
  int rootType = 0;
  std::size_t opening = 0;
  Span span{};
  if (!nextTree(rootType, opening, span)) throw cfront::ChainFailure(path_ + ": no trees: not the generator's output");
  if (rootType != BIND_T)
    throw errorAt(opening, std::string("the first tree is a ") + type2Name(rootType) +
                               ", not the generator's return bindings (BIND_T)");
  bindings_ = text2ZEL(text_.data() + span.begin, text_.data() + span.end, prototype_, UNLIMITED_ATTRIBUTES);
}

// Goes on from scanned_, which the constructor left just behind the bindings. Once it has reached
// the end of the text, a second call adds no blocks.
void GeneratedFile::scanBlocks() {
  int rootType = 0;
  std::size_t opening = 0;
  Span span{};
  while (nextTree(rootType, opening, span)) {
    if (rootType != STMTS_T)
      throw errorAt(opening, std::string("a ") + type2Name(rootType) + " where the generator writes a block (STMTS_T)");
    blocks_.push_back(span);
  }
}

// As the generator reads a file: a tree opens with a word that begins with
// '['; the reader checks the rest (and ends the process on malformed text).
// The generator's own attributes, such as a block's list of temporaries,
// grow with the statement, so no attribute length is too long here.
bool GeneratedFile::nextTree(int& rootType, std::size_t& opening, Span& span) {
  const char* const begin = text_.data();
  const char* const end = begin + text_.size();
  const char* p = begin + scanned_;
  std::string word;
  // Running out of words between trees is the normal end of the text, not an error.
  if (!readWord(p, end, word)) {
    scanned_ = text_.size();
    return false;
  }
  // The read has moved p just past the word, so its length is taken off again: a 7-byte word
  // ending at offset 20 opened at 13.
  opening = static_cast<std::size_t>(p - begin) - word.size();
  if (word[0] != '[') throw errorAt(opening, "'" + word.substr(0, 20) + "' where a tree begins: not a ZEL file");
  const char* treeBegin = p;
  if (!checkTree(p, end, &rootType, UNLIMITED_ATTRIBUTES)) throw errorAt(opening, "the file ends inside this tree: it was cut off");
  span = Span{static_cast<std::size_t>(treeBegin - begin), static_cast<std::size_t>(p - begin)};
  scanned_ = span.end;
  return true;
}

GeneratedFile::~GeneratedFile() {
  if (bindings_) bindings_->tfree();
}

// Needs k below blockCount() and the text still held. Each call builds a new tree.
ZEL* GeneratedFile::parseBlock(std::size_t k) const {
  const char* begin = text_.data();
  return text2ZEL(begin + blocks_[k].begin, begin + blocks_[k].end, prototype_, UNLIMITED_ATTRIBUTES);
}

void GeneratedFile::releaseText() {
  // Swapping with an empty temporary hands the buffer to that temporary, which frees it; clear()
  // could keep the capacity.
  std::string().swap(text_);
  blocks_.clear();
  blocks_.shrink_to_fit();
  countedTo_ = 0;
  countedLines_ = 0;
}

long GeneratedFile::lineOfBlock(std::size_t k) { return lineAt(blocks_[k].begin); }

long GeneratedFile::lineAt(std::size_t offset) {
  if (offset < countedTo_) {
    countedTo_ = 0;
    countedLines_ = 0;
  }
  countedLines_ += std::count(text_.begin() + static_cast<long>(countedTo_), text_.begin() + static_cast<long>(offset), '\n');
  countedTo_ = offset;
  return countedLines_ + 1;
}

// Not const, because lineAt moves the line count along.
cfront::ChainFailure GeneratedFile::errorAt(std::size_t offset, const std::string& message) {
  return cfront::ChainFailure(path_ + ":" + std::to_string(lineAt(offset)) + ": " + message);
}

}  // namespace zel2c
