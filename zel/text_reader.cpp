// The tree reader; see text_reader.h. The nesting is followed with an
// explicit stack, so the reader itself never deepens the call stack.
#include "text_reader.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "check.h"
#include "fatal.h"

namespace {

bool isBlank(int c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// Size of the attribute buffer of the text form: name, " = ", value and the
// closing " +]" must fit into it.
constexpr size_t ATTR_BUF_SIZE = 2000;

// Reads the raw text of an attribute after its opening word, up to and
// consuming the first " +]"; the result excludes the terminator.
std::string readAttrText(std::istream& in) {
  std::streambuf* sb = in.rdbuf();
  sb->sbumpc();  // the blank after "[+"
  std::string buf;
  for (size_t i = 0;; ++i) {
    int c = sb->sbumpc();
    if (c == EOF || i >= ATTR_BUF_SIZE) zel::inputCheckFailed("i < sizeof buf", "zel/text");
    buf.push_back(static_cast<char>(c));
    if (c == ']' && i >= 2 && buf[i - 1] == '+' && buf[i - 2] == ' ') {
      buf.resize(i - 2);
      return buf;
    }
  }
}

void readAttr(std::istream& in, ZEL& node) {
  std::string text = readAttrText(in);
  if (text.empty()) return;
  size_t eq = text.find('=');
  const char* pszVal = eq == std::string::npos ? nullptr : text.c_str() + eq;
  if (!pszVal) zel::inputCheckFailed("pszVal", "zel/text");
  // An '=' at either end leaves no room for the blanks around it.
  if (eq == 0 || eq + 1 == text.size())
    zel::inputCheckFailed("pszVal > buf && pszVal[1]", "zel/text");
  std::string name = text.substr(0, eq - 1);
  std::string value = text.substr(eq + 2);
  node.addAttr(name.c_str(), value.c_str());
}

struct OpenNode {
  ZEL* node;
  ZEL* lastChild;
};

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
  std::vector<OpenNode> open;
  std::string word;
  auto openNode = [&]() {
    if (!readWord(in, word)) return false;
    if (!std::isalnum(static_cast<unsigned char>(word[0]))) zel::notZelText();
    if (open.size() >= static_cast<size_t>(MAX_TREE_DEPTH))
      zel::fatalError(1, "Error: ZEL tree nested more than %d levels deep\n", MAX_TREE_DEPTH);
    ZEL* node = static_cast<ZEL*>(prototype.copy());
    node->setType(name2Type(word.c_str()));
    open.push_back({node, nullptr});
    return true;
  };
  // At the end of the input the unfinished nodes are dropped: each open node
  // and the complete children already linked under it are freed.
  auto dropOpen = [&]() -> ZEL* {
    for (OpenNode& o : open) {
      if (o.lastChild) o.node->down()->tfree();
      delete o.node;
    }
    return nullptr;
  };
  if (!openNode()) return nullptr;
  for (;;) {
    if (!readWord(in, word)) return dropOpen();
    if (word[0] == ']') {
      ZEL* done = open.back().node;
      open.pop_back();
      if (open.empty()) return done;
      OpenNode& parent = open.back();
      if (parent.lastChild)
        parent.lastChild->setRight(done);
      else
        parent.node->setDown(done);
      parent.lastChild = done;
    } else if (word.size() < 2 || word[1] != '+') {
      if (!openNode()) return dropOpen();
    } else {
      readAttr(in, *open.back().node);
    }
  }
}
