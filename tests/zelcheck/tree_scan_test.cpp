// The scan of a file's trees must find exactly the trees the reader reads,
// at the same lines, and call a file clean exactly when the reader takes it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "block_evaluator.h"
#include <zel/tree/tree_file.h>
#include "tree_scan.h"

namespace fs = std::filesystem;

namespace {

// Whether the case in dir expects the reader's own error: as the generator
// prints it ("Error: ..."), as zelcheck does after the file and line, or in
// the located form.
bool readerRefuses(const fs::path& dir) {
  std::ifstream in(dir / "stderr");
  std::string first;
  std::getline(in, first);
  if (first.compare(0, 6, "Error:") == 0) return true;
  if (first.compare(0, 10, "zelcheck: ") == 0 && first.find(": Error: ") != std::string::npos) return true;
  for (const char* located : {": error: incorrect ZEL text format", ": error: attribute ", ": error: tree nested "})
    if (first.find(located) != std::string::npos) return true;
  return false;
}

// Every file of the end-to-end and zelcheck cases that the reader takes.
std::vector<fs::path> readableFiles() {
  std::vector<fs::path> files;
  for (const char* dir : {E2E_CASES_DIR, ZELCHECK_CASES_DIR})
    for (const auto& entry : fs::recursive_directory_iterator(dir))
      if (entry.is_regular_file() && entry.path().extension() == ".zel" && !readerRefuses(entry.path().parent_path()))
        files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  return files;
}

// The file is read in pieces; pieces of a few bytes cut trees, words and
// attributes anywhere, and must not change what is found.
const size_t PIECES[] = {zelcheck::ScannedFile::PIECE_BYTES, 1, 7, 64};

TEST(TreeScan, FindsTheTreesTheReaderReads) {
  std::vector<fs::path> files = readableFiles();
  ASSERT_GT(files.size(), 50u);
  for (size_t piece : PIECES)
  for (const fs::path& path : files) {
    SCOPED_TRACE(path.string() + ", pieces of " + std::to_string(piece));
    zelcheck::ScannedFile scanned(path.string(), piece);
    ASSERT_TRUE(scanned.ok());
    EXPECT_TRUE(scanned.clean());
    zel::TreeFile file(path.string());
    std::string buffer;
    size_t k = 0;
    long line = 0;
    while (ZEL* tree = file.next(line)) {
      ASSERT_LT(k, scanned.trees().size());
      const zelcheck::FileTree& span = scanned.trees()[k++];
      EXPECT_EQ(span.line, line);
      EXPECT_EQ(span.type, tree->type());
      ZEL* built = scanned.build(span, buffer);
      ASSERT_NE(built, nullptr);
      EXPECT_EQ(zelcheck::treeText(built), zelcheck::treeText(tree));
      built->tfree();
      tree->tfree();
    }
    EXPECT_EQ(k, scanned.trees().size());
  }
}

// Each of these stops the reader: the scan must not call them clean.
TEST(TreeScan, CallsTextTheReaderRefusesUnclean) {
  const char* const texts[] = {
      "[ ASSGN_T [+ NAME_A y +] ]\n",                // an attribute without '='
      "[ ASSGN_T [+ = y +] ]\n",                     // '=' first
      "[ ASSGN_T [+ NAME_A = +] ]\n",                // '=' last: the value's blank is the terminator's
      "[ ASSGN_T [+ NAME_A = y ]\n",                 // an attribute never closed
      "[ ( ]\n",                                     // a type word that is no name
      "[ ASSGN_T [ ( ] ]\n",                         // the same for a child
      "ASSGN_T ]\n",                                 // an opening word that is no '['
      "[ ASSGN_T ] [ VAL_T [+ x +] ]\n",             // the fault in a later tree
  };
  const fs::path path = fs::temp_directory_path() / ("zelcheck-scan-" + std::to_string(::getpid()) + ".zel");
  for (size_t piece : PIECES)
  for (const char* text : texts) {
    SCOPED_TRACE(std::string(text) + ", pieces of " + std::to_string(piece));
    { std::ofstream(path) << text; }
    zelcheck::ScannedFile scanned(path.string(), piece);
    ASSERT_TRUE(scanned.ok());
    EXPECT_FALSE(scanned.clean());
  }
  // The end-to-end inputs that the reader refuses.
  int refused = 0;
  for (const auto& entry : fs::directory_iterator(E2E_CASES_DIR)) {
    if (!fs::exists(entry.path() / "input.zel") || !readerRefuses(entry.path())) continue;
    SCOPED_TRACE(entry.path().string());
    zelcheck::ScannedFile scanned((entry.path() / "input.zel").string());
    EXPECT_FALSE(scanned.clean());
    ++refused;
  }
  EXPECT_GE(refused, 3);
  fs::remove(path);
}

// The generator writes attributes of any length (a block's VARS_A lists all
// its temporaries), so the scan and the reader take them whatever their
// length, around the generator's own input limit and far beyond it.
TEST(TreeScan, TakesAttributesOfAnyLength) {
  const fs::path path = fs::temp_directory_path() / ("zelcheck-scan-long-" + std::to_string(::getpid()) + ".zel");
  for (size_t piece : PIECES)
  for (size_t length : {size_t{1993}, size_t{1994}, size_t{5000}, size_t{1} << 20}) {
    SCOPED_TRACE("value of " + std::to_string(length) + " characters, pieces of " + std::to_string(piece));
    // A line in the value that looks like a tree's start.
    std::string value = std::string(length / 2, 'v') + "\n[ " + std::string(length - length / 2 - 3, 'v');
    { std::ofstream(path) << "[ VAR_T [+ N = " << value << " +] ]\n[ VAL_T ]\n"; }
    zelcheck::ScannedFile scanned(path.string(), piece);
    EXPECT_TRUE(scanned.clean());
    ASSERT_EQ(scanned.trees().size(), 2u);
    std::string buffer;
    ZEL* built = scanned.build(scanned.trees()[0], buffer);
    ASSERT_NE(built, nullptr);
    const char* text = nullptr;
    EXPECT_TRUE(built->getAttr("N", &text));
    EXPECT_EQ(std::string(text ? text : ""), value);
    built->tfree();
    zel::TreeFile file(path.string());
    long line = 0;
    ZEL* read = file.next(line);
    ASSERT_NE(read, nullptr);
    EXPECT_TRUE(read->getAttr("N", &text));
    EXPECT_EQ(std::string(text ? text : ""), value);
    read->tfree();
  }
  fs::remove(path);
}

// A file of at least the size that is scanned in parts on several threads:
// count trees, each a block of a few statements, the one at fault (if any)
// with an attribute without '='. With breaks, every node starts a new line,
// so that most guesses at where a part starts fall inside a tree.
std::string largeText(int count, bool breaks, int fault) {
  const std::string nl = breaks ? "\n" : "";
  std::string text;
  for (int i = 0; i < count; ++i) {
    std::string n = std::to_string(i);
    std::string var = "[ VAR_T [+ NAME_A = x" + n + " +] ] ";
    std::string loc = nl + "[ LOC_T [+ NAME_A = !!loc_0 +] ] ";
    text += "[ STMTS_T [+ VARS_A = !!loc_0, +] " + nl + "[ ASSGN_T " + loc + nl + "[ MUL_T " + nl + "[ VAL_T " + var +
            "] " + nl + "[ CONST_T [+ VALUE_A = 2.0 +] ] ] ] " + nl + "[ ASSGN_T " + nl + "[ VAL_T " + var + "] " +
            loc + (i == fault ? "[+ broken +] " : "") + "] ]\n";
  }
  return text;
}

TEST(TreeScan, LargeFilesScannedInPartsGiveTheReadersTrees) {
  const fs::path path = fs::temp_directory_path() / ("zelcheck-scan-large-" + std::to_string(::getpid()) + ".zel");
  for (bool breaks : {false, true}) {
    SCOPED_TRACE(breaks ? "a line per node" : "a line per tree");
    { std::ofstream(path) << largeText(70000, breaks, -1); }
    ASSERT_GT(fs::file_size(path), uint64_t{16} << 20);
    zelcheck::ScannedFile scanned(path.string());
    ASSERT_TRUE(scanned.clean());
    zel::TreeFile file(path.string());
    std::string buffer;
    size_t k = 0;
    long line = 0;
    while (ZEL* tree = file.next(line)) {
      ASSERT_LT(k, scanned.trees().size());
      const zelcheck::FileTree& span = scanned.trees()[k];
      ASSERT_EQ(span.line, line) << "tree " << k;
      ASSERT_EQ(span.type, tree->type());
      if (k % 997 == 0) {
        ZEL* built = scanned.build(span, buffer);
        ASSERT_NE(built, nullptr);
        EXPECT_EQ(zelcheck::treeText(built), zelcheck::treeText(tree));
        built->tfree();
      }
      tree->tfree();
      ++k;
    }
    EXPECT_EQ(k, scanned.trees().size());
    EXPECT_EQ(k, 70000u);
  }
  for (int fault : {10, 35000, 69999}) {
    SCOPED_TRACE("fault in tree " + std::to_string(fault));
    { std::ofstream(path) << largeText(70000, false, fault); }
    EXPECT_FALSE(zelcheck::ScannedFile(path.string()).clean());
  }
  fs::remove(path);
}

}  // namespace
