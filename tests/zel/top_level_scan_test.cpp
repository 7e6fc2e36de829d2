// The top-level tree scan: the same trees, bindings, cut-off tree and
// refusal whether the input is scanned on one thread or in parts side by
// side, and the options a caller that reports refusals itself uses.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <zel/support/descriptor_io.h>
#include <zel/support/thread_team.h>
#include <zel/tree/top_level_scan.h>

namespace fs = std::filesystem;

namespace {

// Trees of a known length, enough of them that the input is scanned in
// parts on several threads.
constexpr int TREES = 20000;
const std::string TREE = "[ VAL_T [+ N = v +] ]\n";  // 22 bytes
const std::string BINDINGS = "[ BIND_T [+ AD_PREFIX = p +] ]\n";

struct Scan {
  zel::InputText text;
  zel::ScannedTrees trees;
};

void scanText(const std::string& content, int threads, const zel::TreeScanOptions& options, Scan& scan) {
  const fs::path path = fs::temp_directory_path() / ("zel-top-level-" + std::to_string(::getpid()) + ".zel");
  { std::ofstream(path, std::ios::binary) << content; }
  int fd = ::open(path.c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  zel::ThreadTeam team(threads);
  zel::scanTopLevelTrees(fd, scan.text, team, options, scan.trees);
  ::close(fd);
  fs::remove(path);
}

std::string manyTrees(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += TREE;
  return text;
}

std::string spanText(const Scan& scan, const zel::TreeSpan& span) {
  return std::string(scan.text.text().substr(span.begin, span.end - span.begin));
}

}  // namespace

TEST(TopLevelScan, FindsTheSameTreesOnAnyNumberOfThreads) {
  const std::string content = BINDINGS + manyTrees(TREES / 2) + BINDINGS + manyTrees(TREES / 2) + "[ VAL_T [ VAR_T";
  for (int threads : {1, 4}) {
    SCOPED_TRACE(threads);
    Scan scan;
    scanText(content, threads, zel::TreeScanOptions(), scan);
    ASSERT_EQ(scan.trees.spans.size(), static_cast<size_t>(TREES));
    // The second bindings tree is the one given, just after its "[".
    EXPECT_TRUE(scan.trees.haveBindings);
    EXPECT_EQ(scan.trees.bindings.begin, BINDINGS.size() + TREES / 2 * TREE.size() + 1);
    EXPECT_EQ(spanText(scan, scan.trees.spans.back()), " VAL_T [+ N = v +] ]");
    EXPECT_EQ(scan.trees.cutOff, content.size() - 15);
    EXPECT_FALSE(scan.trees.refused);
  }
}

TEST(TopLevelScan, KeepsBindingsInTheListWhenAsked) {
  zel::TreeScanOptions options;
  options.bindingsInList = true;
  Scan scan;
  scanText(BINDINGS + TREE + BINDINGS, 1, options, scan);
  ASSERT_EQ(scan.trees.spans.size(), 3u);
  EXPECT_FALSE(scan.trees.haveBindings);
  EXPECT_EQ(spanText(scan, scan.trees.spans[2]), BINDINGS.substr(1, BINDINGS.size() - 2));
}

// A refusal ends the scan, not the process, and keeps the trees before it,
// wherever the part that meets it lies.
TEST(TopLevelScan, ARefusalEndsTheScanWhenAsked) {
  zel::TreeScanOptions options;
  options.refusalEndsScan = true;
  const std::string content = manyTrees(TREES - 1) + "[ VAL_T [+ N +] ]\n" + manyTrees(5);
  for (int threads : {1, 4}) {
    SCOPED_TRACE(threads);
    Scan scan;
    scanText(content, threads, options, scan);
    EXPECT_TRUE(scan.trees.refused);
    EXPECT_EQ(scan.trees.spans.size(), static_cast<size_t>(TREES - 1));
  }
}

// The limits are the reader's that builds the trees later.
TEST(TopLevelScan, TakesTheLimitsGiven) {
  const std::string content = "[ VAR_T [+ N = " + std::string(3000, 'v') + " +] ]\n" + TREE;
  zel::TreeScanOptions options;
  options.refusalEndsScan = true;
  Scan limited;
  scanText(content, 1, options, limited);
  EXPECT_TRUE(limited.trees.refused);
  EXPECT_TRUE(limited.trees.spans.empty());
  options.limits = UNLIMITED_ATTRIBUTES;
  Scan unlimited;
  scanText(content, 1, options, unlimited);
  EXPECT_FALSE(unlimited.trees.refused);
  EXPECT_EQ(unlimited.trees.spans.size(), 2u);
}
