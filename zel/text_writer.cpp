// The tree writer: one node with its attributes in list order and then its
// children. From version 13 on, a newline follows every node's attributes;
// before that a whole tree is one line. The text is appended to a string,
// which a TextSpill may take from whenever it has passed 64 KB; written to a
// stream, it goes there in such pieces, and a piece the stream does not take
// marks the stream failed.
#include <cstring>
#include <string>

#include "node.h"

namespace {

constexpr size_t SPILL_BYTES = size_t{64} << 10;

// Hands the text on to a stream buffer.
class StreamSpill : public TextSpill {
 public:
  explicit StreamSpill(std::streambuf& stream) : stream_(stream) {}
  void spill(std::string& text) override {
    std::streamsize n = static_cast<std::streamsize>(text.size());
    if (stream_.sputn(text.data(), n) != n) failed_ = true;
    text.clear();
  }
  bool failed() const { return failed_; }

 private:
  std::streambuf& stream_;
  bool failed_ = false;
};

class Writer {
 public:
  Writer(std::string& out, TextSpill* spill, int version) : out_(out), spill_(spill), version_(version) {}

  void tree(ZEL* node) {
    out_.append("[ ", 2);
    out_.append(type2Name(node->type()));
    out_.push_back(' ');
    if (const AttrSystem* attrs = node->attrs()) {
      for (Element* e = attrs->head(); e; e = e->getNext()) {
        const Attr* attr = static_cast<const Attr*>(e->getData());
        out_.append("[+ ", 3);
        out_.append(attr->name());
        out_.append(" = ", 3);
        value(attr->val().text());
        out_.append(" +] ", 4);
      }
    }
    if (version_ >= 13) out_.push_back('\n');
    for (ZEL* child = node->d(); child; child = child->r()) tree(child);
    out_.append(" ] ", 3);
    if (spill_ && out_.size() >= SPILL_BYTES) spill_->spill(out_);
  }

 private:
  // "+]" inside a value would end the attribute early, so it is written "+$]".
  void value(const char* value) {
    const char* start = value;
    for (const char* p = value; *p; ++p) {
      if (p[0] == '+' && p[1] == ']') {
        out_.append(start, static_cast<size_t>(p + 1 - start));
        out_.push_back('$');
        start = p + 1;
      }
    }
    out_.append(start);
  }

  std::string& out_;
  TextSpill* spill_;
  int version_;
};

}  // namespace

void ZEL::ZEL2Text(std::ostream& stream, int version) {
  std::string text;
  StreamSpill spill(*stream.rdbuf());
  Writer(text, &spill, version).tree(this);
  if (!text.empty()) spill.spill(text);
  if (spill.failed()) stream.setstate(std::ios::badbit);
}

void ZEL::appendText(std::string& out, int version, TextSpill* spill) {
  Writer(out, spill, version).tree(this);
}
