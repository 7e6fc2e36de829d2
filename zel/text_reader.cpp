// The tree reader; see text_reader.h. The nesting is followed with an
// explicit stack, so the reader itself never deepens the call stack. One
// reading loop serves both the reader and the checker, which follows a tree
// without building it.
#include "text_reader.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "check.h"
#include "fatal.h"

namespace {

// White space as isspace has it in the "C" locale, whatever the host has set.
bool isBlank(int c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Size of the attribute buffer of the text form: name, " = ", value and the
// closing " +]" must fit into it.
constexpr size_t ATTR_BUF_SIZE = 2000;

// Reads the raw text of an attribute after its opening word into buf, up to
// and consuming the first " +]"; the result excludes the terminator.
void readAttrText(std::istream& in, std::string& buf) {
  std::streambuf* sb = in.rdbuf();
  sb->sbumpc();  // the blank after "[+"
  buf.clear();
  for (size_t i = 0;; ++i) {
    int c = sb->sbumpc();
    if (c == EOF || i >= ATTR_BUF_SIZE) zel::inputCheckFailed("i < sizeof buf", "zel/text");
    buf.push_back(static_cast<char>(c));
    if (c == ']' && i >= 2 && buf[i - 1] == '+' && buf[i - 2] == ' ') {
      buf.resize(i - 2);
      return;
    }
  }
}

// Position of the '=' of a non-empty attribute text, which must leave room
// for the blanks around it.
size_t attrEquals(const std::string& text) {
  size_t eq = text.find('=');
  if (eq == std::string::npos) zel::inputCheckFailed("pszVal", "zel/text");
  if (eq == 0 || eq + 1 == text.size())
    zel::inputCheckFailed("pszVal > buf && pszVal[1]", "zel/text");
  return eq;
}

// Builds the nodes of a tree as the reader meets them.
class NodeBuilder {
 public:
  explicit NodeBuilder(const ZEL& prototype) : prototype_(prototype) {}

  void open(const std::string& typeWord) {
    ZEL* node = static_cast<ZEL*>(prototype_.copy());
    node->setType(name2Type(typeWord.c_str()));
    open_.push_back({node, nullptr});
  }
  void attr(const std::string& text, size_t eq) {
    name_.assign(text, 0, eq - 1);
    value_.assign(text, eq + 2, std::string::npos);
    open_.back().node->addAttr(name_.c_str(), value_.c_str());
  }
  // Closes the innermost node; true when that was the root.
  bool close() {
    ZEL* done = open_.back().node;
    open_.pop_back();
    if (open_.empty()) {
      root_ = done;
      return true;
    }
    OpenNode& parent = open_.back();
    if (parent.lastChild)
      parent.lastChild->setRight(done);
    else
      parent.node->setDown(done);
    parent.lastChild = done;
    return false;
  }
  // At the end of the input the unfinished nodes are dropped: each open node
  // and the complete children already linked under it are freed.
  void drop() {
    for (OpenNode& o : open_) {
      if (o.lastChild) o.node->down()->tfree();
      delete o.node;
    }
    open_.clear();
  }
  ZEL* root() const { return root_; }

 private:
  struct OpenNode {
    ZEL* node;
    ZEL* lastChild;
  };
  const ZEL& prototype_;
  std::vector<OpenNode> open_;
  std::string name_;
  std::string value_;
  ZEL* root_ = nullptr;
};

// Follows a tree without building it, for the checks alone.
class TreeChecker {
 public:
  void open(const std::string& typeWord) {
    if (depth_++ == 0) rootType_ = name2Type(typeWord.c_str());
  }
  void attr(const std::string&, size_t) {}
  bool close() { return --depth_ == 0; }
  void drop() {}
  int rootType() const { return rootType_; }

 private:
  int depth_ = 0;
  int rootType_ = 0;
};

// The one reading loop behind text2ZEL and checkTree: every word, check and
// limit the same, whatever the sink does with the nodes. True when the tree
// was complete, false at the end of the input.
template <class Sink>
bool readTree(std::istream& in, Sink& sink) {
  std::string word;
  std::string attrText;
  int depth = 0;
  auto openNode = [&]() {
    if (!readWord(in, word)) return false;
    if (!std::isalnum(static_cast<unsigned char>(word[0]))) zel::notZelText();
    if (depth >= MAX_TREE_DEPTH)
      zel::fatalError(1, "Error: ZEL tree nested more than %d levels deep\n", MAX_TREE_DEPTH);
    ++depth;
    sink.open(word);
    return true;
  };
  if (!openNode()) return false;
  for (;;) {
    if (!readWord(in, word)) {
      sink.drop();
      return false;
    }
    if (word[0] == ']') {
      --depth;
      if (sink.close()) return true;
    } else if (word.size() < 2 || word[1] != '+') {
      if (!openNode()) {
        sink.drop();
        return false;
      }
    } else {
      readAttrText(in, attrText);
      if (!attrText.empty()) sink.attr(attrText, attrEquals(attrText));
    }
  }
}

}  // namespace

bool readWord(std::istream& in, std::string& word) {
  word.clear();
  std::streambuf* sb = in.rdbuf();
  int c = sb->sgetc();
  while (c != EOF && isBlank(c)) c = sb->snextc();
  while (c != EOF && !isBlank(c)) {
    word.push_back(static_cast<char>(c));
    c = sb->snextc();
  }
  if (c == EOF) in.setstate(std::ios::eofbit);
  return !word.empty();
}

ZEL* text2ZEL(std::istream& in, const ZEL& prototype) {
  NodeBuilder builder(prototype);
  return readTree(in, builder) ? builder.root() : nullptr;
}

bool checkTree(std::istream& in, int* rootType) {
  TreeChecker checker;
  bool complete = readTree(in, checker);
  *rootType = checker.rootType();
  return complete;
}
