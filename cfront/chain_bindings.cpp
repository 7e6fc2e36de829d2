// The list encoding and the source hash of the bindings c2zel hands on to
// zel2c (chain_bindings.h). Both are plain byte work, so that the two
// programs agree exactly.
#include "cfront/chain_bindings.h"

#include <cstdint>

namespace cfront {
namespace {

// '%' has to be in the set, or an item holding a literal %41 would come back as A. Bytes from 0x80
// up pass unchanged.
bool needsEscape(unsigned char c) {
  return c == '%' || c == ' ' || c == '+' || c == ']' || c < 0x20 || c == 0x7f;
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string joinItems(const std::vector<std::string>& items) {
  static const char* const HEX = "0123456789ABCDEF";
  std::string out;
  for (const std::string& item : items) {
    if (!out.empty()) out += ' ';
    for (char ch : item) {
      unsigned char c = static_cast<unsigned char>(ch);
      if (needsEscape(c)) {
        out += '%';
        out += HEX[c >> 4];
        out += HEX[c & 15];
      } else {
        out += ch;
      }
    }
  }
  return out;
}

// Runs of blanks count as one separator, and an empty value gives an empty list.
std::vector<std::string> splitItems(const std::string& value) {
  std::vector<std::string> items;
  std::string item;
  bool open = false;
  for (std::size_t i = 0; i < value.size(); ++i) {
    char c = value[i];
    if (c == ' ') {
      if (open) items.push_back(item);
      item.clear();
      open = false;
      continue;
    }
    open = true;
    // A '%' without two hex digits after it stays an ordinary character. For %2B, high is 2 and
    // low is 11, and 2 * 16 + 11 = 43 is '+'.
    bool room = i + 2 < value.size();
    int high = room ? hexValue(value[i + 1]) : -1;
    int low = room ? hexValue(value[i + 2]) : -1;
    if (c == '%' && high >= 0 && low >= 0) {
      item += static_cast<char>(high * 16 + low);
      i += 2;
    } else {
      item += c;
    }
  }
  if (open) items.push_back(item);
  return items;
}

std::string sourceHash(const std::string& bytes) {
  std::uint64_t hash = 14695981039346656037ull;
  for (char c : bytes) {
    // Where char is signed, a byte of 0x80 or more would otherwise be sign-extended and change the
    // upper hash bits too.
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ull;
  }
  static const char* const HEX = "0123456789abcdef";
  std::string out(16, '0');
  // The low four bits come off first, so the digits are filled in from the right.
  for (int i = 15; i >= 0; --i) {
    out[i] = HEX[hash & 15];
    hash >>= 4;
  }
  return out;
}

}  // namespace cfront
