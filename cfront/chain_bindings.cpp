// The hash of a source's bytes (chain_bindings.h), which the plan file and
// the key of the plan carry: plain byte work, so that c2zel and zel2c agree
// exactly.
#include "cfront/chain_bindings.h"

#include <cstdint>

namespace cfront {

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
