// Writing and reading plan files (plan_file.h). The reader takes nothing on
// trust: every length and count is checked against the bytes left before
// anything is taken or reserved, every kind and offset against what it may
// be, and the checksum against the bytes, so that a damaged file is refused
// rather than turned into a wrong plan.
#include "cfront/plan_file.h"

#include <cstdint>

#include <zel/support/whole_file.h>
#include "cfront/chain_bindings.h"

namespace cfront {
namespace {

constexpr std::size_t CHECKSUM_SIZE = 8;

// FNV-1a taken a 64-bit little-endian word at a time (the last word padded
// with zero bytes), then the byte count: as cheap as reading the bytes,
// and any change of one word changes the result.
std::uint64_t checksumOf(const char* bytes, std::size_t size) {
  constexpr std::uint64_t PRIME = 1099511628211ull;
  std::uint64_t hash = 14695981039346656037ull;
  for (std::size_t at = 0; at < size; at += 8) {
    std::uint64_t word = 0;
    const std::size_t n = size - at < 8 ? size - at : 8;
    for (std::size_t i = 0; i < n; ++i)
      word |= static_cast<std::uint64_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
    hash = (hash ^ word) * PRIME;
  }
  return (hash ^ size) * PRIME;
}

// The key's item of a function: its name, then its --independent and
// --dependent lists when given, each after a NUL (which no name holds) and
// a letter, i or o, its names joined by commas. A function without lists
// is its name alone, as in the keys of runs without them.
constexpr char LIST_MARK = '\0';

std::string joined(const std::vector<std::string>& names) {
  std::string out;
  for (const std::string& n : names) out += (out.empty() ? "" : ",") + n;
  return out;
}

std::vector<std::string> functionItems(const Options& o) {
  std::vector<std::string> items;
  for (const std::string& f : o.functions) {
    std::string item = f;
    auto it = o.activity.find(f);
    if (it != o.activity.end()) {
      if (it->second.independentsGiven) item += std::string(1, LIST_MARK) + "i" + joined(it->second.independents);
      if (it->second.dependentsGiven) item += std::string(1, LIST_MARK) + "o" + joined(it->second.dependents);
    }
    items.push_back(item);
  }
  return items;
}

// The names of a comma-joined list.
std::vector<std::string> split(const std::string& list) {
  std::vector<std::string> names;
  for (std::size_t begin = 0;;) {
    const std::size_t comma = list.find(',', begin);
    names.push_back(list.substr(begin, comma == std::string::npos ? std::string::npos : comma - begin));
    if (comma == std::string::npos) return names;
    begin = comma + 1;
  }
}

// functionItems read back into o.
void readFunctionItems(const std::vector<std::string>& items, Options& o) {
  for (const std::string& item : items) {
    std::size_t mark = item.find(LIST_MARK);
    const std::string name = item.substr(0, mark);
    o.functions.push_back(name);
    while (mark != std::string::npos) {
      const std::size_t next = item.find(LIST_MARK, mark + 1);
      const std::string part = item.substr(mark + 1, next == std::string::npos ? std::string::npos : next - mark - 1);
      ActivityLists& lists = o.activity[name];
      if (!part.empty() && part[0] == 'i') {
        lists.independentsGiven = true;
        lists.independents = split(part.substr(1));
      } else if (!part.empty() && part[0] == 'o') {
        lists.dependentsGiven = true;
        lists.dependents = split(part.substr(1));
      }
      mark = next;
    }
  }
}

std::string checksumBytes(std::uint64_t sum) {
  std::string bytes(CHECKSUM_SIZE, '\0');
  for (std::size_t i = 0; i < CHECKSUM_SIZE; ++i) bytes[i] = static_cast<char>((sum >> (8 * i)) & 0xff);
  return bytes;
}

// Numbers are written in seven-bit groups, low group first, the high bit
// of a byte set when another byte follows: offsets and counts take one to
// four bytes where they are small, as most are.
class Encoder {
 public:
  std::string out;

  void number(std::uint64_t n) {
    while (n >= 0x80) {
      out += static_cast<char>((n & 0x7f) | 0x80);
      n >>= 7;
    }
    out += static_cast<char>(n);
  }
  void text(const std::string& s) {
    number(s.size());
    out += s;
  }
  void list(const std::vector<std::string>& items) {
    number(items.size());
    for (const std::string& item : items) text(item);
  }
  void key(const PlanKey& k) {
    text(k.sourceHash);
    list(functionItems(k.options));
    list(k.options.parserArgs);
  }

  void function(const Function& f) {
    text(f.name);
    number((f.returnsDouble ? 1 : 0) | (f.reverse ? 2 : 0));
    text(f.header);
    number(f.bodyBegin);
    number(f.bodyEnd);
    number(f.edits.size());
    for (const Edit& edit : f.edits) {
      number(edit.begin);
      number(edit.end);
      number(edit.pieces.size());
      for (const Piece& piece : edit.pieces) {
        if (piece.kind == Piece::Kind::Text) {
          number(0);
          text(piece.text);
        } else if (piece.kind == Piece::Kind::Block) {
          number(1);
          number(piece.statement);
          number(static_cast<std::uint64_t>(piece.precision));
        } else {
          number(2);
          text(piece.text);
        }
      }
    }
    number(f.names.size());
    for (const auto& name : f.names) {
      text(name.first);
      text(name.second.value);
      text(name.second.deriv);
      number(static_cast<std::uint64_t>(name.second.precision));
    }
  }
};

// Why a file is refused; caught in decodePlan.
struct Unusable {
  std::string reason;
};

class Decoder {
 public:
  Decoder(const char* bytes, std::size_t size) : bytes_(bytes), size_(size) {}

  // At most ten bytes, and no bits beyond the 64th.
  std::uint64_t number() {
    std::uint64_t n = 0;
    for (unsigned shift = 0;; shift += 7) {
      if (pos_ == size_) throw Unusable{"it is cut off"};
      const unsigned char byte = static_cast<unsigned char>(bytes_[pos_++]);
      if (shift == 63 && byte > 1) throw Unusable{"it holds a number too large"};
      n |= static_cast<std::uint64_t>(byte & 0x7f) << shift;
      if (!(byte & 0x80)) return n;
      if (shift == 63) throw Unusable{"it holds a number too large"};
    }
  }
  // A number that must be one of 0 .. limit.
  std::uint64_t numberUpTo(std::uint64_t limit, const char* what) {
    const std::uint64_t n = number();
    if (n > limit) throw Unusable{std::string("it holds a wrong ") + what};
    return n;
  }
  // A count of items of at least minSize bytes each, which must fit in
  // what is left after the count itself.
  std::size_t count(std::size_t minSize) {
    const std::uint64_t n = number();
    if (n > left() / minSize) throw Unusable{"it holds a wrong count"};
    return static_cast<std::size_t>(n);
  }
  // A length that must fit in what is left after the length itself.
  std::string text() {
    const std::uint64_t length = number();
    if (length > left()) throw Unusable{"it holds a wrong length"};
    const std::size_t n = static_cast<std::size_t>(length);
    std::string s(bytes_ + pos_, n);
    pos_ += n;
    return s;
  }
  std::vector<std::string> list() {
    std::vector<std::string> items(count(1));
    for (std::string& item : items) item = text();
    return items;
  }
  void key(PlanKey& k) {
    k.sourceHash = text();
    readFunctionItems(list(), k.options);
    k.options.parserArgs = list();
  }

  // blocks counts the Block pieces so far: each names the next statement.
  void function(Function& f, std::size_t& blocks) {
    f.name = text();
    const std::uint64_t flags = numberUpTo(3, "flag");
    f.returnsDouble = (flags & 1) != 0;
    f.reverse = (flags & 2) != 0;
    f.header = text();
    f.bodyBegin = static_cast<std::size_t>(number());
    f.bodyEnd = static_cast<std::size_t>(number());
    if (f.bodyBegin >= f.bodyEnd) throw Unusable{"it holds a body that is not a range"};
    f.edits.resize(count(3));
    std::size_t previousEnd = f.bodyBegin + 1;
    for (Edit& edit : f.edits) {
      edit.begin = static_cast<std::size_t>(number());
      edit.end = static_cast<std::size_t>(number());
      if (edit.begin < previousEnd || edit.end < edit.begin || edit.end >= f.bodyEnd)
        throw Unusable{"it holds edits out of order or outside their body"};
      previousEnd = edit.end;
      edit.pieces.resize(count(2));
      for (Piece& piece : edit.pieces) {
        const std::uint64_t kind = numberUpTo(2, "piece kind");
        if (kind == 0) {
          piece.kind = Piece::Kind::Text;
          piece.text = text();
        } else if (kind == 1) {
          piece.kind = Piece::Kind::Block;
          piece.statement = static_cast<std::size_t>(number());
          if (piece.statement != blocks++) throw Unusable{"it names the statements out of order"};
          piece.precision = precision();
        } else {
          if (!f.reverse) throw Unusable{"it holds a piece of reverse mode in a function of forward mode"};
          piece.kind = Piece::Kind::Reverse;
          piece.text = text();
        }
      }
    }
    const std::size_t names = count(3);
    for (std::size_t i = 0; i < names; ++i) {
      std::string key = text();
      ActiveRef& ref = f.names[key];
      ref.value = text();
      ref.deriv = text();
      ref.precision = precision();
    }
    if (f.names.size() != names) throw Unusable{"it names a value twice"};
  }

  std::size_t left() const { return size_ - pos_; }
  // double, float or long double, by their order in Precision.
  Precision precision() {
    return static_cast<Precision>(numberUpTo(static_cast<std::uint64_t>(Precision::LongDouble), "precision"));
  }

 private:
  const char* bytes_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

// The statements' texts are in STATEMENTS.zel already and zel2c needs only
// their number, which comes last, with the source offset of each: the
// functions' Block pieces must name statements 0, 1, ... in order and as
// many as that.
std::string encodeBody(const Plan& plan, const PlanKey& key) {
  Encoder e;
  e.key(key);
  e.text(plan.preamble);
  e.text(plan.configuration);
  e.number(plan.functions.size());
  for (const Function& f : plan.functions) e.function(f);
  e.number(plan.statements.size());
  for (std::size_t offset : plan.statementOffsets) e.number(offset);
  return std::move(e.out);
}

void decodeBody(Decoder& d, Plan& plan, PlanKey& key) {
  d.key(key);
  plan.preamble = d.text();
  plan.configuration = d.text();
  plan.functions.resize(d.count(7));
  std::size_t blocks = 0;
  for (Function& f : plan.functions) d.function(f, blocks);
  if (d.number() != blocks) throw Unusable{"its statements are not those its functions name"};
  plan.statements.resize(blocks);
  plan.statementOffsets.resize(blocks);
  for (std::size_t& offset : plan.statementOffsets) offset = static_cast<std::size_t>(d.number());
}

}  // namespace

std::string planKeyHash(const PlanKey& key) {
  Encoder e;
  e.key(key);
  return sourceHash(e.out);  // the source's hash is a hash of any bytes
}

std::string sealedPlanFile(const std::string& body) {
  std::string out = PLAN_FILE_FORMAT;
  out += '\n';
  out += body;
  out += checksumBytes(checksumOf(out.data(), out.size()));
  return out;
}

std::string encodePlan(const Plan& plan, const PlanKey& key) { return sealedPlanFile(encodeBody(plan, key)); }

bool decodePlan(const std::string& bytes, Plan& plan, PlanKey& key, std::string& reason) {
  plan = Plan();
  key = PlanKey();
  const std::string firstLine = std::string(PLAN_FILE_FORMAT) + '\n';
  const std::string formatName = firstLine.substr(0, firstLine.find(' ') + 1);  // "cfront-plan "
  if (bytes.compare(0, firstLine.size(), firstLine) != 0) {
    reason = bytes.size() > formatName.size() && bytes.compare(0, formatName.size(), formatName) == 0
                 ? "it is of another version"
                 : "it is not a plan file";
    return false;
  }
  if (bytes.size() < firstLine.size() + CHECKSUM_SIZE) {
    reason = "it is cut off";
    return false;
  }
  const std::size_t bodyEnd = bytes.size() - CHECKSUM_SIZE;
  try {
    // The checksum first: a damaged file is not decoded at all.
    if (bytes.compare(bodyEnd, CHECKSUM_SIZE, checksumBytes(checksumOf(bytes.data(), bodyEnd))) != 0)
      throw Unusable{"it is damaged or cut off"};
    Decoder d(bytes.data() + firstLine.size(), bodyEnd - firstLine.size());
    decodeBody(d, plan, key);
    if (d.left() != 0) throw Unusable{"it holds more than a plan"};
  } catch (const Unusable& u) {
    plan = Plan();
    key = PlanKey();
    reason = u.reason;
    return false;
  }
  return true;
}

bool writePlanFile(const std::string& path, const Plan& plan, const PlanKey& key, std::string& problem) {
  return zel::writeWholeFile(path, encodePlan(plan, key), problem);
}

bool readPlanFile(const std::string& path, Plan& plan, PlanKey& key, std::string& reason) {
  std::string bytes, problem;
  if (!zel::readWholeFile(path, bytes, problem)) {
    plan = Plan();
    key = PlanKey();
    reason = "it cannot be read";
    return false;
  }
  return decodePlan(bytes, plan, key, reason);
}

}  // namespace cfront
