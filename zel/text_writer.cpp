// The tree writer: one node with its attributes in list order and then its
// children. From version 13 on, a newline follows every node's attributes;
// before that a whole tree is one line. The text goes straight to the
// stream's buffer, piece by piece; a piece the buffer does not take marks
// the stream failed.
#include <cstring>

#include "node.h"

namespace {

class Writer {
 public:
  explicit Writer(std::ostream& stream) : stream_(stream), out_(*stream.rdbuf()) {}
  ~Writer() {
    if (failed_) stream_.setstate(std::ios::badbit);
  }
  void put(const char* text, size_t n) {
    if (out_.sputn(text, static_cast<std::streamsize>(n)) != static_cast<std::streamsize>(n)) failed_ = true;
  }
  void put(const char* text) { put(text, std::strlen(text)); }

  // "+]" inside a value would end the attribute early, so it is written "+$]".
  void value(const char* value) {
    const char* start = value;
    for (const char* p = value; *p; ++p) {
      if (p[0] == '+' && p[1] == ']') {
        put(start, static_cast<size_t>(p + 1 - start));
        put("$", 1);
        start = p + 1;
      }
    }
    put(start);
  }

 private:
  std::ostream& stream_;
  std::streambuf& out_;
  bool failed_ = false;
};

}  // namespace

void ZEL::ZEL2Text(std::ostream& stream, int version) {
  {
    Writer out(stream);
    out.put("[ ", 2);
    out.put(type2Name(type_));
    out.put(" ", 1);
    if (attrs_) {
      for (Element* e = attrs_->head(); e; e = e->getNext()) {
        const Attr* attr = static_cast<const Attr*>(e->getData());
        out.put("[+ ", 3);
        out.put(attr->name());
        out.put(" = ", 3);
        out.value(attr->val().text());
        out.put(" +] ", 4);
      }
    }
    if (version >= 13) out.put("\n", 1);
  }
  for (PCCTS_AST* child = down_; child; child = child->right())
    static_cast<ZEL*>(child)->ZEL2Text(stream, version);
  Writer(stream).put(" ] ", 3);
}
