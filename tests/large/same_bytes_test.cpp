// Same bytes on large inputs: generated files of many statements (also with
// the inline form and without simplification), one wide statement, one deep
// statement and a mix of every statement kind with rejected statements and
// warnings. The SHA-256 of the output file, standard output and standard
// error must equal the recorded values, which come from the generator as it
// was before blocks were streamed and statements spread over threads, and
// must be the same for one thread and for several.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "large_inputs.h"

namespace fs = std::filesystem;

namespace {

// SHA-256 of a byte string, as hex (FIPS 180-4).
std::string sha256(const std::string& data) {
  static const uint32_t k[64] = {
      0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
      0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
      0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
      0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
      0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
      0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
      0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
      0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};
  uint32_t h[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                   0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
  std::string m = data;
  uint64_t bits = static_cast<uint64_t>(data.size()) * 8;
  m.push_back(static_cast<char>(0x80));
  while (m.size() % 64 != 56) m.push_back('\0');
  for (int i = 7; i >= 0; --i) m.push_back(static_cast<char>((bits >> (8 * i)) & 0xff));
  auto rotr = [](uint32_t x, int n) { return (x >> n) | (x << (32 - n)); };
  for (size_t block = 0; block < m.size(); block += 64) {
    uint32_t w[64];
    for (int i = 0; i < 16; ++i) {
      const unsigned char* p = reinterpret_cast<const unsigned char*>(m.data() + block + 4 * i);
      w[i] = (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
    }
    for (int i = 16; i < 64; ++i) {
      uint32_t s0 = rotr(w[i - 15], 7) ^ rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
      uint32_t s1 = rotr(w[i - 2], 17) ^ rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
      w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4], f = h[5], g = h[6], hh = h[7];
    for (int i = 0; i < 64; ++i) {
      uint32_t t1 = hh + (rotr(e, 6) ^ rotr(e, 11) ^ rotr(e, 25)) + ((e & f) ^ (~e & g)) + k[i] + w[i];
      uint32_t t2 = (rotr(a, 2) ^ rotr(a, 13) ^ rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
      hh = g, g = f, f = e, e = d + t1, d = c, c = b, b = a, a = t1 + t2;
    }
    h[0] += a, h[1] += b, h[2] += c, h[3] += d, h[4] += e, h[5] += f, h[6] += g, h[7] += hh;
  }
  char hex[65];
  for (int i = 0; i < 8; ++i) std::snprintf(hex + 8 * i, 9, "%08x", h[i]);
  return hex;
}

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

const char* const EMPTY = "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";

struct Case {
  const char* name;
  void (*write)(std::ostream&);
  const char* output;  // SHA-256 of the output file
  const char* stderrText;  // SHA-256 of standard error, unless stderrExact is given
  int status = 0;
  const char* stderrExact = nullptr;
};

// The text of count statements of manyStatements with extra put before the
// statement numbered at.
std::string manyWithInsert(long count, long at, const std::string& extra) {
  std::ostringstream out;
  large_inputs::manyStatements(out, count);
  std::string text = out.str();
  size_t place = 0;
  for (long line = 0; line < at; ++line) place = text.find('\n', place) + 1;
  return text.insert(place, extra);
}

// The input checked in parts must give the one loop's result: the bindings
// of the last BIND_T, and the first reader error in file order.
// A second BIND_T near the end replaces the first: the output is that of the
// inline variant, whose only bindings are the same.
void lateBindings(std::ostream& o) {
  o << large_inputs::bindingsFor(large_inputs::Variant::NoSimplification)
    << manyWithInsert(5000, 4900, large_inputs::bindingsFor(large_inputs::Variant::Inline));
}
// An attribute without '=' near the end, and a word that opens no tree after
// it: the first is reported, before any output.
void lateReaderError(std::ostream& o) { o << manyWithInsert(5000, 3500, "[ ASSGN_T [+ NAME_A +] ]\n") << "oops\n"; }
// Every subtree on a line of its own: lines that open a tree in the middle
// of another one, where a part cannot start; the trees are the same as in
// "many".
void treesAcrossLines(std::ostream& o) {
  std::ostringstream out;
  large_inputs::manyStatements(out, 5000);
  std::string text = out.str();
  for (size_t at = text.find(" [ "); at != std::string::npos; at = text.find(" [ ", at + 1)) text[at] = '\n';
  o << text;
}

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

// Sizes: a few batches of statements each, a few seconds in all.
const Case kCases[] = {
    {"many", [](std::ostream& o) { large_inputs::manyStatements(o, 5000); },
     "d860d7404e7965b5095f303fc90553a68f4c2e38a934d7a88edd71df8a8538bf", EMPTY},
    {"many_inline", [](std::ostream& o) { large_inputs::manyStatements(o, 5000, large_inputs::Variant::Inline); },
     "69e39e7f070f54e06b2f14e6e01c294fabcc6505f1eeff75b9db09a7ffbd12d1", EMPTY},
    {"many_no_simplification",
     [](std::ostream& o) { large_inputs::manyStatements(o, 5000, large_inputs::Variant::NoSimplification); },
     "31dd17aadc4c15f0eabc35bf30446fa08982faa2516ed83e2b4d4e4cfe1da0c2", EMPTY},
    {"wide", [](std::ostream& o) { large_inputs::wideStatement(o, 5000); },
     "67b115cb1c5d7afa62fecfb74d2b884eb762551750c82d24c8fc274b81601344", EMPTY},
    {"wide_inline", [](std::ostream& o) { large_inputs::wideStatement(o, 5000, large_inputs::Variant::Inline); },
     "d7aefcc0857838e6b1c62f94155803ca75ba2f22dee3705baa16692e1036fcb9", EMPTY},
    {"deep", [](std::ostream& o) { large_inputs::deepStatement(o, 5000); },
     "7873bbc0c7f14677f6372084c71cc0fa73ba0390b7fea1464cba2bffb5508ce1", EMPTY},
    {"mixed", [](std::ostream& o) { large_inputs::mixedStatements(o, 2000); },
     "459c8686629b4b7cbc0ecf433230abdd05abb5da16553727608f444c1e8b922b",
     "7af428e065f45fa3b904570096c8418c82f9b257a1ad48731f694f1f037382ec"},
    {"late_bindings", lateBindings, "69e39e7f070f54e06b2f14e6e01c294fabcc6505f1eeff75b9db09a7ffbd12d1", EMPTY},
    {"late_reader_error", lateReaderError, EMPTY, nullptr, 1, "Error: check failed: pszVal (zel/text)\n"},
    {"trees_across_lines", treesAcrossLines, "d860d7404e7965b5095f303fc90553a68f4c2e38a934d7a88edd71df8a8538bf",
     EMPTY},
    // 4.6 MB: a file the reader takes in three pieces, read side by side.
    {"many_in_pieces", [](std::ostream& o) { large_inputs::manyStatements(o, 20000); },
     "c7851c61ef36dc9b9326a8d29fb088369cdebb3799b4f5f6fa6ef4cb4bf21248", EMPTY},
};

class SameBytes : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    work_ = fs::temp_directory_path() / ("adjoint-same-bytes-" + std::to_string(::getpid()) + "-" + GetParam().name);
    fs::remove_all(work_);
    fs::create_directories(work_);
    std::ofstream input(work_ / "input.zel", std::ios::binary);
    GetParam().write(input);
  }
  void TearDown() override {
    if (!HasFailure()) fs::remove_all(work_);
  }

  // Runs the generator with the thread count; the input comes from a pipe
  // when piped is set. Checks the status, empty standard output, the
  // checksum of the output file and standard error.
  void runAndCheck(const char* threads, bool piped) {
    std::string in = (work_ / "input.zel").string();
    std::string command = "cd '" + work_.string() + "' && ADJOINT_THREADS=" + threads + " ";
    command += piped ? "cat '" + in + "' | '" + ADJOINT_BINARY + "' /dev/stdin output.zel"
                     : std::string("'") + ADJOINT_BINARY + "' input.zel output.zel";
    command += " > stdout.txt 2> stderr.txt";
    int raw = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(raw)) << command;
    EXPECT_EQ(WEXITSTATUS(raw), GetParam().status) << command;
    EXPECT_EQ(sha256(readFile(work_ / "output.zel")), GetParam().output) << command;
    EXPECT_EQ(sha256(readFile(work_ / "stdout.txt")), EMPTY) << command;
    if (GetParam().stderrExact)
      EXPECT_EQ(readFile(work_ / "stderr.txt"), GetParam().stderrExact) << command;
    else
      EXPECT_EQ(sha256(readFile(work_ / "stderr.txt")), GetParam().stderrText) << command;
  }

  fs::path work_;
};

TEST_P(SameBytes, OneThread) { runAndCheck("1", false); }
TEST_P(SameBytes, FourThreads) { runAndCheck("4", false); }
TEST_P(SameBytes, FromAPipe) { runAndCheck("3", true); }
// An output file longer than any of these outputs is there already: it ends
// holding the new output alone, or nothing after a failure.
TEST_P(SameBytes, OverALongerOutput) {
  std::ofstream(work_ / "output.zel", std::ios::binary) << std::string(size_t{32} << 20, 'x');
  runAndCheck("4", false);
}

INSTANTIATE_TEST_SUITE_P(Generated, SameBytes, ::testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// Statement i assigns y_i; every 50th divides by a zero constant, which
// the simplification warns about once: "Dividing by zero: N/0" with N = i + 1.
std::string everyFiftiethDividesByZero(long count, std::string& warnings) {
  std::ostringstream out;
  for (long i = 0; i < count; ++i) {
    out << "[ ASSGN_T ";
    large_inputs::value(out, "y", i);
    out << " [ MUL_T ";
    if (i % 50 == 0) {
      large_inputs::value(out, "a", -1);
      out << " [ DIV_T [ CONST_T [+ VALUE_A = " << i + 1 << ".0 +] ] [ CONST_T [+ VALUE_A = 0.0 +] ] ] ] ]\n";
      warnings += "Dividing by zero: " + std::to_string(i + 1) + "/0\n";
    } else {
      out << "[ ADD_T ";
      large_inputs::value(out, "a", -1);
      out << ' ';
      large_inputs::value(out, "b", i);
      out << " ] [ DIV_T ";
      large_inputs::value(out, "c", -1);
      out << " [ CONST_T [+ VALUE_A = 2.0 +] ] ] ] ]\n";
    }
  }
  return out.str();
}

// On two threads the 3,000 statements (680 kB) make about forty batches of
// at most 16 kB, more than the window's seventeen slots, so slots are used
// again: each warning comes once, in file order, and the output is the one
// of a single thread.
TEST(ThreadedMessages, EachWarningOnceWhenSlotsAreUsedAgain) {
  std::string warnings;
  const std::string input = everyFiftiethDividesByZero(3000, warnings);
  // Batches of at most 16 kB, a window of 8 * 2 + 1 slots: twice that much input.
  ASSERT_GT(input.size(), size_t{2} * 17 * (16 << 10));
  const fs::path work = fs::temp_directory_path() / ("adjoint-messages-" + std::to_string(::getpid()));
  fs::remove_all(work);
  fs::create_directories(work);
  std::ofstream(work / "input.zel", std::ios::binary) << input;
  std::string outputs[2];
  const char* const threads[2] = {"1", "2"};
  for (int run = 0; run < 2; ++run) {
    std::string command = "cd '" + work.string() + "' && ADJOINT_THREADS=" + threads[run] + " '" + ADJOINT_BINARY +
                          "' input.zel output.zel > stdout.txt 2> stderr.txt";
    int raw = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(raw)) << command;
    EXPECT_EQ(WEXITSTATUS(raw), 0) << command;
    EXPECT_EQ(readFile(work / "stderr.txt"), warnings) << command;
    EXPECT_EQ(readFile(work / "stdout.txt"), "") << command;
    outputs[run] = readFile(work / "output.zel");
  }
  EXPECT_EQ(std::count(warnings.begin(), warnings.end(), '\n'), 60);
  EXPECT_FALSE(outputs[0].empty());
  EXPECT_TRUE(outputs[0] == outputs[1]) << "two threads write what one writes";
  if (!HasFailure()) fs::remove_all(work);
}

TEST(Sha256, KnownValues) {
  EXPECT_EQ(sha256(""), EMPTY);
  EXPECT_EQ(sha256("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(sha256(std::string(1000, 'a')),
            "41edece42d63e8d9bf515a9ba6932e1c20cbc9f5a5d134645adb5db1b9737ea3");
}

}  // namespace
