// The tree reader; see text_reader.h. The nesting is followed with an
// explicit stack, so the reader itself never deepens the call stack. One
// reading loop serves both the reader and the checker, which follows a tree
// without building it.
#include <zel/tree/text_reader.h>

#include <cctype>
#include <cstdio>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include <zel/support/arena.h>
#include <zel/support/check.h>
#include <zel/support/fatal.h>
#include <zel/support/large_stack.h>

namespace {

// White space as isspace has it in the "C" locale, whatever the host has set.
bool isBlank(int c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The same test by table, for the reader of text in memory.
struct BlankTable {
  bool blank[256];
  BlankTable() : blank() {
    for (int c = 0; c < 256; ++c) blank[c] = isBlank(c);
  }
};
const BlankTable kBlanks;

inline bool isBlankByte(char c) { return kBlanks.blank[static_cast<unsigned char>(c)]; }

// The characters the reader reads: a stream's buffer, or text in memory,
// which is read with plain pointers. Both split words and read attributes
// the same way.
class StreamChars {
 public:
  using Text = std::string;
  explicit StreamChars(std::istream& in, size_t attributeBytes = DEFAULT_ATTRIBUTE_BYTES)
      : in_(in), sb_(*in.rdbuf()), attributeBytes_(attributeBytes) {}

  // The next blank-separated word; false at the end of the input.
  bool word(std::string& out) {
    out.clear();
    int c = sb_.sgetc();
    while (c != EOF && isBlank(c)) c = sb_.snextc();
    while (c != EOF && !isBlank(c)) {
      out.push_back(static_cast<char>(c));
      c = sb_.snextc();
    }
    if (c == EOF) in_.setstate(std::ios::eofbit);
    return !out.empty();
  }
  // Where a word read last lies in the input text: not known for a stream.
  const char* place(const std::string&) const { return nullptr; }

  size_t attributeBytes() const { return attributeBytes_; }

  // The raw text of an attribute after its opening word, up to and
  // consuming the first " +]", without the terminator; false when the input
  // ends first or the text would not fit the attribute limit.
  bool attrText(std::string& out) {
    sb_.sbumpc();  // the blank after "[+"
    out.clear();
    for (size_t i = 0;; ++i) {
      int c = sb_.sbumpc();
      if (c == EOF || i >= attributeBytes_) return false;
      out.push_back(static_cast<char>(c));
      if (c == ']' && i >= 2 && out[i - 1] == '+' && out[i - 2] == ' ') {
        out.resize(i - 2);
        return true;
      }
    }
  }

 private:
  std::istream& in_;
  std::streambuf& sb_;
  size_t attributeBytes_;
};

class MemoryChars {
 public:
  using Text = std::string_view;  // into the text itself
  MemoryChars(const char* begin, const char* end, size_t attributeBytes = DEFAULT_ATTRIBUTE_BYTES)
      : p_(begin), end_(end), attributeBytes_(attributeBytes) {}

  bool word(std::string_view& out) {
    while (p_ < end_ && isBlankByte(*p_)) ++p_;
    const char* start = p_;
    while (p_ < end_ && !isBlankByte(*p_)) ++p_;
    out = std::string_view(start, static_cast<size_t>(p_ - start));
    return p_ != start;
  }
  const char* place(std::string_view word) const { return word.data(); }

  size_t attributeBytes() const { return attributeBytes_; }
  bool attrText(std::string_view& out) {
    if (p_ < end_) ++p_;  // the blank after "[+"
    const char* start = p_;
    const char* limit = static_cast<size_t>(end_ - p_) > attributeBytes_ ? p_ + attributeBytes_ : end_;
    // The first "]" from the third character on that follows " +".
    for (const char* q = start + 2; q < limit; ++q) {
      q = static_cast<const char*>(std::memchr(q, ']', static_cast<size_t>(limit - q)));
      if (!q) break;
      if (q[-1] == '+' && q[-2] == ' ') {
        out = std::string_view(start, static_cast<size_t>(q - 2 - start));
        p_ = q + 1;
        return true;
      }
    }
    return false;
  }

  const char* position() const { return p_; }

 private:
  const char* p_;
  const char* end_;
  size_t attributeBytes_;
};

// Position of the '=' of a non-empty attribute text, which must leave room
// for the blanks around it; position is the attribute's in the input.
size_t attrEquals(std::string_view text, const char* position) {
  size_t eq = text.find('=');
  if (eq == std::string::npos)
    zel::inputError(position, "Error: check failed: pszVal (zel/text)\n", "attribute without '='");
  if (eq == 0 || eq + 1 == text.size())
    zel::inputError(position, "Error: check failed: pszVal > buf && pszVal[1] (zel/text)\n",
                    "attribute with '=' as its first or last character");
  return eq;
}

// Builds the nodes of a tree as the reader meets them.
class NodeBuilder {
 public:
  explicit NodeBuilder(const ZEL& prototype) : prototype_(prototype) {}

  void open(std::string_view typeWord) {
    ZEL* node = static_cast<ZEL*>(prototype_.copy());
    node->setType(name2Type(typeWord));
    open_.push_back({node, nullptr});
  }
  void attr(std::string_view text, size_t eq) {
    name_.assign(text.substr(0, eq - 1));
    value_.assign(text.substr(eq + 2));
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
  std::vector<OpenNode, zel::ArenaAllocator<OpenNode>> open_;
  std::string name_;
  std::string value_;
  ZEL* root_ = nullptr;
};

// Follows a tree without building it, for the checks alone.
class TreeChecker {
 public:
  void open(std::string_view typeWord) {
    if (depth_++ == 0) rootType_ = name2Type(typeWord);
  }
  void attr(std::string_view, size_t) {}
  bool close() { return --depth_ == 0; }
  void drop() {}
  int rootType() const { return rootType_; }

 private:
  int depth_ = 0;
  int rootType_ = 0;
};

// A tree deeper than the walks can take, found at position. Below
// MAX_TREE_DEPTH the limit is what the work stack that could be reserved
// holds.
[[noreturn]] void tooDeep(int limit, const char* position) {
  std::string text = "tree nested more than " + std::to_string(limit) + " levels deep";
  if (limit < MAX_TREE_DEPTH)
    text += ", the most that the stack this run could reserve (" + std::to_string(workStackBytes() >> 20) +
            " MB) holds";
  zel::inputError(position, ("Error: ZEL " + text + "\n").c_str(), text);
}

// An attribute the reader cannot take: one that the input ends in, or, with
// a limit on their length, one longer than that.
[[noreturn]] void attributeNotRead(const char* position, size_t limit) {
  std::string located = "attribute not closed by ' +]'";
  if (limit != UNLIMITED_ATTRIBUTES.attributeBytes)
    located = "attribute longer than " + std::to_string(limit) + " characters or not closed by ' +]'";
  zel::inputError(position, "Error: check failed: i < sizeof buf (zel/text)\n", located);
}

// The one reading loop behind text2ZEL and checkTree: every word, check and
// limit the same, whatever the sink does with the nodes. True when the tree
// was complete, false at the end of the input.
template <class Chars, class Sink>
bool readTree(Chars& in, Sink& sink) {
  typename Chars::Text word;
  typename Chars::Text attrText;
  int depth = 0;
  const int depthLimit = treeDepthLimit();
  auto openNode = [&]() {
    if (!in.word(word)) return false;
    if (!std::isalnum(static_cast<unsigned char>(word[0]))) zel::notZelText(in.place(word));
    if (depth >= depthLimit) tooDeep(depthLimit, in.place(word));
    ++depth;
    sink.open(word);
    return true;
  };
  if (!openNode()) return false;
  for (;;) {
    if (!in.word(word)) {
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
      const char* attrPlace = in.place(word);
      if (!in.attrText(attrText)) attributeNotRead(attrPlace, in.attributeBytes());
      if (!attrText.empty()) sink.attr(attrText, attrEquals(attrText, attrPlace));
    }
  }
}

}  // namespace

bool readWord(std::istream& in, std::string& word) { return StreamChars(in).word(word); }

bool readWord(const char*& p, const char* end, std::string& word) {
  MemoryChars chars(p, end);
  std::string_view found;
  bool any = chars.word(found);
  word.assign(found);
  p = chars.position();
  return any;
}

ZEL* text2ZEL(std::istream& in, const ZEL& prototype, const ReaderLimits& limits) {
  StreamChars chars(in, limits.attributeBytes);
  NodeBuilder builder(prototype);
  return readTree(chars, builder) ? builder.root() : nullptr;
}

ZEL* text2ZEL(const char* begin, const char* end, const ZEL& prototype, const ReaderLimits& limits) {
  MemoryChars chars(begin, end, limits.attributeBytes);
  NodeBuilder builder(prototype);
  return readTree(chars, builder) ? builder.root() : nullptr;
}

bool checkTree(const char*& p, const char* end, int* rootType, const ReaderLimits& limits) {
  MemoryChars chars(p, end, limits.attributeBytes);
  TreeChecker checker;
  bool complete = readTree(chars, checker);
  p = chars.position();
  *rootType = checker.rootType();
  return complete;
}
