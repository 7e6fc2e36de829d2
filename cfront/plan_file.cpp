// Writing and reading plan files (plan_file.h). The reader takes nothing on
// trust: every length and count is checked against the bytes left before
// anything is taken or reserved, every kind and offset against what it may
// be, and the checksum against the bytes, so that a damaged file is refused
// rather than turned into a wrong plan.
#include "cfront/plan_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "cfront/chain_bindings.h"

namespace cfront {
namespace {

constexpr std::size_t NUMBER_SIZE = 8;

// FNV-1a taken a 64-bit little-endian word at a time (the last word padded
// with zero bytes), then the byte count: as cheap as reading the bytes,
// and any change of one word changes the result.
std::uint64_t checksumOf(const char* bytes, std::size_t size) {
  constexpr std::uint64_t PRIME = 1099511628211ull;
  std::uint64_t hash = 14695981039346656037ull;
  for (std::size_t at = 0; at < size; at += NUMBER_SIZE) {
    std::uint64_t word = 0;
    const std::size_t n = size - at < NUMBER_SIZE ? size - at : NUMBER_SIZE;
    for (std::size_t i = 0; i < n; ++i) word |= static_cast<std::uint64_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
    hash = (hash ^ word) * PRIME;
  }
  return (hash ^ size) * PRIME;
}

class Encoder {
 public:
  std::string out;

  void number(std::uint64_t n) {
    char bytes[NUMBER_SIZE];
    for (std::size_t i = 0; i < NUMBER_SIZE; ++i) bytes[i] = static_cast<char>((n >> (8 * i)) & 0xff);
    out.append(bytes, NUMBER_SIZE);
  }
  void text(const std::string& s) {
    number(s.size());
    out += s;
  }
  void list(const std::vector<std::string>& items) {
    number(items.size());
    for (const std::string& item : items) text(item);
  }

  void function(const Function& f) {
    text(f.name);
    number(f.returnsDouble ? 1 : 0);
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
        } else {
          number(1);
          number(piece.statement);
        }
      }
    }
    number(f.names.size());
    for (const auto& name : f.names) {
      text(name.first);
      text(name.second.value);
      text(name.second.deriv);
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

  std::uint64_t number() {
    need(NUMBER_SIZE);
    std::uint64_t n = 0;
    for (std::size_t i = 0; i < NUMBER_SIZE; ++i)
      n |= static_cast<std::uint64_t>(static_cast<unsigned char>(bytes_[pos_ + i])) << (8 * i);
    pos_ += NUMBER_SIZE;
    return n;
  }
  // A number that must be one of 0 .. limit.
  std::uint64_t numberUpTo(std::uint64_t limit, const char* what) {
    std::uint64_t n = number();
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
    std::vector<std::string> items(count(NUMBER_SIZE));
    for (std::string& item : items) item = text();
    return items;
  }

  void function(Function& f, std::size_t statements) {
    f.name = text();
    f.returnsDouble = numberUpTo(1, "flag") == 1;
    f.header = text();
    f.bodyBegin = static_cast<std::size_t>(number());
    f.bodyEnd = static_cast<std::size_t>(number());
    if (f.bodyBegin >= f.bodyEnd) throw Unusable{"it holds a body that is not a range"};
    f.edits.resize(count(3 * NUMBER_SIZE));
    std::size_t previousEnd = f.bodyBegin + 1;
    for (Edit& edit : f.edits) {
      edit.begin = static_cast<std::size_t>(number());
      edit.end = static_cast<std::size_t>(number());
      if (edit.begin < previousEnd || edit.end < edit.begin || edit.end >= f.bodyEnd)
        throw Unusable{"it holds edits out of order or outside their body"};
      previousEnd = edit.end;
      edit.pieces.resize(count(2 * NUMBER_SIZE));
      for (Piece& piece : edit.pieces) {
        if (numberUpTo(1, "piece kind") == 0) {
          piece.kind = Piece::Kind::Text;
          piece.text = text();
        } else {
          piece.kind = Piece::Kind::Block;
          piece.statement = static_cast<std::size_t>(number());
          if (piece.statement >= statements) throw Unusable{"it names a statement it does not hold"};
        }
      }
    }
    std::size_t names = count(3 * NUMBER_SIZE);
    for (std::size_t i = 0; i < names; ++i) {
      std::string key = text();
      ActiveRef& ref = f.names[key];
      ref.value = text();
      ref.deriv = text();
    }
    if (f.names.size() != names) throw Unusable{"it names a value twice"};
  }

  std::size_t left() const { return size_ - pos_; }

 private:
  void need(std::size_t n) const {
    if (left() < n) throw Unusable{"it is cut off"};
  }

  const char* bytes_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

// The statements come last in the file but are counted first, so that the
// functions' Block pieces can be checked against their number.
std::string encodeBody(const Plan& plan, const PlanKey& key) {
  Encoder e;
  e.text(key.sourceHash);
  e.list(key.options.functions);
  e.list(key.options.parserArgs);
  e.number(plan.statements.size());
  e.text(plan.preamble);
  e.number(plan.functions.size());
  for (const Function& f : plan.functions) e.function(f);
  for (const std::string& s : plan.statements) e.text(s);
  return std::move(e.out);
}

void decodeBody(Decoder& d, const PlanKey& key, Plan& plan) {
  if (d.text() != key.sourceHash) throw Unusable{"it was made from another source"};
  if (d.list() != key.options.functions || d.list() != key.options.parserArgs)
    throw Unusable{"it was made with other options"};
  std::size_t statements = d.count(NUMBER_SIZE);
  plan.preamble = d.text();
  plan.functions.resize(d.count(7 * NUMBER_SIZE));
  for (Function& f : plan.functions) d.function(f, statements);
  plan.statements.resize(statements);
  for (std::string& s : plan.statements) s = d.text();
}

// The whole file in one piece of the right size.
bool readBytes(const std::string& path, std::string& bytes) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info {};
  bool ok = fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  if (ok) bytes.resize(static_cast<std::size_t>(info.st_size));
  std::size_t done = 0;
  while (ok && done < bytes.size()) {
    const ssize_t n = read(fd, &bytes[done], bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) ok = false;
    else done += static_cast<std::size_t>(n);
  }
  close(fd);
  return ok;
}

}  // namespace

std::string encodePlan(const Plan& plan, const PlanKey& key) {
  std::string out = PLAN_FILE_FORMAT;
  out += '\n';
  out += encodeBody(plan, key);
  Encoder sum;
  sum.number(checksumOf(out.data(), out.size()));
  out += sum.out;
  return out;
}

bool decodePlan(const std::string& bytes, const PlanKey& key, Plan& plan, std::string& reason) {
  plan = Plan();
  const std::string firstLine = std::string(PLAN_FILE_FORMAT) + '\n';
  if (bytes.compare(0, firstLine.size(), firstLine) != 0) {
    reason = bytes.compare(0, 12, firstLine, 0, 12) == 0 && bytes.size() > 12 ? "it is of another version"
                                                                              : "it is not a plan file";
    return false;
  }
  if (bytes.size() < firstLine.size() + NUMBER_SIZE) {
    reason = "it is cut off";
    return false;
  }
  const std::size_t bodyEnd = bytes.size() - NUMBER_SIZE;
  try {
    Decoder sum(bytes.data() + bodyEnd, NUMBER_SIZE);
    // The checksum first: a damaged file is not decoded at all.
    if (sum.number() != checksumOf(bytes.data(), bodyEnd)) throw Unusable{"it is damaged or cut off"};
    Decoder d(bytes.data() + firstLine.size(), bodyEnd - firstLine.size());
    decodeBody(d, key, plan);
    if (d.left() != 0) throw Unusable{"it holds more than a plan"};
  } catch (const Unusable& u) {
    plan = Plan();
    reason = u.reason;
    return false;
  }
  return true;
}

bool writePlanFile(const std::string& path, const Plan& plan, const PlanKey& key, std::string& problem) {
  const std::string bytes = encodePlan(plan, key);
  std::string temp = path + ".XXXXXX";
  int fd = mkstemp(&temp[0]);
  if (fd < 0) {
    problem = "cannot write " + path + ": " + std::strerror(errno);
    return false;
  }
  FILE* f = fdopen(fd, "wb");
  if (!f) {
    problem = "cannot write " + path + ": " + std::strerror(errno);
    close(fd);
    unlink(temp.c_str());
    return false;
  }
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  int err = ok ? 0 : errno;
  if (std::fclose(f) != 0 && ok) {
    ok = false;
    err = errno;
  }
  // mkstemp makes the file readable by its owner only; give it the usual
  // rights of a new file.
  mode_t mask = umask(0);
  umask(mask);
  if (ok && chmod(temp.c_str(), 0666 & ~mask) != 0) {
    ok = false;
    err = errno;
  }
  if (ok && std::rename(temp.c_str(), path.c_str()) != 0) {
    ok = false;
    err = errno;
  }
  if (!ok) {
    unlink(temp.c_str());
    problem = "cannot write " + path + ": " + std::strerror(err);
  }
  return ok;
}

bool readPlanFile(const std::string& path, const PlanKey& key, Plan& plan, std::string& reason) {
  std::string bytes;
  if (!readBytes(path, bytes)) {
    plan = Plan();
    reason = "it cannot be read";
    return false;
  }
  return decodePlan(bytes, key, plan, reason);
}

}  // namespace cfront
