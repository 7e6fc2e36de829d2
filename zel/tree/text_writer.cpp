// The tree writer: one node with its attributes in list order and then its
// children. From version 13 on, a newline follows every node's attributes;
// before that a whole tree is one line. The one-line form with one blank
// between words is the same text with fewer blanks. The text is appended to a string,
// which a TextSpill may take from whenever it has passed 64 KB; written to a
// stream, it goes there in such pieces, and a piece the stream does not take
// marks the stream failed.
#include <cstring>
#include <string>
#include <vector>

#include <zel/tree/node.h>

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

// Pieces gather in a buffer of the writer's own, so a piece costs a bounds
// check and a copy; the buffer goes to the string when it is full (and the
// string to the spill, once it has passed SPILL_BYTES) and at the end.
class Writer {
 public:
  Writer(std::string& out, TextSpill* spill, int version) : out_(out), spill_(spill), version_(version) {}
  ~Writer() { drain(); }

  void tree(ZEL* node) {
    put(openingOf(node->type()));
    if (const AttrSystem* attrs = node->attrs()) {
      for (Element* e = attrs->head(); e; e = e->getNext()) {
        const Attr* attr = static_cast<const Attr*>(e->getData());
        attrOpening(attr->name());
        value(attr->val().text());
        put(" +] ", 4);
      }
    }
    if (version_ >= 13) put("\n", 1);
    for (ZEL* child = node->d(); child; child = child->r()) tree(child);
    put(" ] ", 3);
  }

  // "[ TYPE", then each attribute and each child after one blank, then " ]".
  void line(ZEL* node) {
    put(openingOf(node->type()));
    bool first = true;
    auto blank = [&] {
      if (!first) put(" ", 1);
      first = false;
    };
    if (const AttrSystem* attrs = node->attrs()) {
      for (Element* e = attrs->head(); e; e = e->getNext()) {
        const Attr* attr = static_cast<const Attr*>(e->getData());
        blank();
        attrOpening(attr->name());
        value(attr->val().text());
        put(" +]", 3);
      }
    }
    for (ZEL* child = node->d(); child; child = child->r()) {
      blank();
      line(child);
    }
    put(" ]", 2);
  }

 private:
  void drain() {
    out_.append(buffer_, used_);
    used_ = 0;
  }
  // The buffer goes to the string, and the string to the spill once it is
  // large enough.
  void makeRoom() {
    drain();
    if (spill_ && out_.size() >= SPILL_BYTES) spill_->spill(out_);
  }
  void put(const char* text, size_t n) {
    if (sizeof buffer_ - used_ < n) {
      makeRoom();
      if (n > sizeof buffer_) {
        out_.append(text, n);
        return;
      }
    }
    std::memcpy(buffer_ + used_, text, n);
    used_ += n;
  }
  void put(const char* text) { put(text, std::strlen(text)); }

  // A fixed text kept in an array of PIECE bytes when it fits, so that it
  // is copied whole, in a few moves: the bytes past its end are overwritten
  // by what follows.
  static constexpr size_t PIECE = 32;
  struct Piece {
    char text[PIECE] = {};
    std::string whole;
    explicit Piece(const std::string& from) : whole(from) {
      if (from.size() <= PIECE) std::memcpy(text, from.data(), from.size());
    }
  };
  void put(const Piece& piece) {
    size_t size = piece.whole.size();
    if (size > PIECE) return put(piece.whole.data(), size);
    if (sizeof buffer_ - used_ < PIECE) makeRoom();
    std::memcpy(buffer_ + used_, piece.text, PIECE);
    used_ += size;
  }

  // "[ NAME_T " for every type code, made once: the names' lengths are not
  // worked out again for every node.
  static const Piece& openingOf(int type) {
    static const std::vector<Piece> openings = [] {
      std::vector<Piece> texts;
      for (int code = 0; code < OPENING_CODES; ++code) texts.emplace_back(std::string("[ ") + type2Name(code) + " ");
      return texts;
    }();
    if (type >= 0 && type < OPENING_CODES) return openings[static_cast<size_t>(type)];
    static const Piece invalid(std::string("[ ") + type2Name(-1) + " ");
    return invalid;
  }
  static constexpr int OPENING_CODES = 256;

  // "[+ NAME = ": made once for the names the generator writes most.
  void attrOpening(const char* name) {
    static const char* const names[] = {NAME_A, VALUE_A, VARS_A, NO_SIDE_EFFECT_A};
    static const std::vector<Piece> openings = [] {
      std::vector<Piece> texts;
      for (const char* known : names) texts.emplace_back(std::string("[+ ") + known + " = ");
      return texts;
    }();
    for (size_t i = 0; i < sizeof names / sizeof names[0]; ++i)
      if (name == names[i]) return put(openings[i]);
    put("[+ ", 3);
    put(name);
    put(" = ", 3);
  }

  // "+]" inside a value would end the attribute early, so it is written
  // "+$]". Values are short: they are copied a byte at a time, with one
  // byte of the buffer kept for the "$".
  void value(const char* value) {
    for (;;) {
      char* out = buffer_ + used_;
      char* limit = buffer_ + sizeof buffer_ - 1;
      while (out < limit) {
        char c = *value;
        if (c == '\0') {
          used_ = static_cast<size_t>(out - buffer_);
          return;
        }
        *out++ = c;
        ++value;
        if (c == '+' && *value == ']') *out++ = '$';
      }
      used_ = static_cast<size_t>(out - buffer_);
      makeRoom();
    }
  }

  std::string& out_;
  TextSpill* spill_;
  int version_;
  char buffer_[8192];
  size_t used_ = 0;
};

}  // namespace

void ZEL::ZEL2Text(std::ostream& stream, int version) {
  std::string text;
  StreamSpill spill(*stream.rdbuf());
  Writer(text, &spill, version).tree(this);  // the writer's buffer is in text once it goes
  if (!text.empty()) spill.spill(text);
  if (spill.failed()) stream.setstate(std::ios::badbit);
}

void ZEL::appendText(std::string& out, int version, TextSpill* spill) {
  Writer(out, spill, version).tree(this);
}

void ZEL::appendLine(std::string& out) { Writer(out, nullptr, 0).line(this); }
