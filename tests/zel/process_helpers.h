// Helpers for tests of code that works on files or ends the process: a
// fresh directory per test, file reading and writing, and a death-test runner
// that captures the exact text a dying process wrote on each stream.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <zel/tree/node.h>

namespace zeltest {

inline std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

inline void writeFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

// Attributes of a node in list order as (name, value) pairs.
using AttrList = std::vector<std::pair<std::string, std::string>>;

inline AttrList attrList(const ZEL* node) {
  AttrList out;
  if (!node || !node->attrs()) return out;
  for (Element* e = node->attrs()->head(); e; e = e->getNext()) {
    const Attr* a = static_cast<const Attr*>(e->getData());
    out.emplace_back(a->name(), a->val().text());
  }
  return out;
}

// What a process wrote before it ended.
struct ProcessOutput {
  std::string out;
  std::string err;
};

// Gives every test its own empty directory, removed afterwards.
class TempDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string base = ::testing::TempDir();
    if (base.empty() || base.back() != '/') base += '/';
    std::string templ = base + "zel_test_XXXXXX";
    std::vector<char> buf(templ.begin(), templ.end());
    buf.push_back('\0');
    ASSERT_NE(::mkdtemp(buf.data()), nullptr);
    dir_ = buf.data();
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }

  std::string path(const std::string& name) const { return dir_ + "/" + name; }

  // Runs body in a child process whose standard output and error go to
  // files, expects it to end with the given status, and returns both texts.
  ProcessOutput expectExit(const std::function<void()>& body, int status) {
    const std::string outPath = path("child.out");
    const std::string errPath = path("child.err");
    std::remove(outPath.c_str());
    std::remove(errPath.c_str());
    EXPECT_EXIT(
        {
          std::fflush(stdout);
          std::fflush(stderr);
          if (!std::freopen(outPath.c_str(), "w", stdout) || !std::freopen(errPath.c_str(), "w", stderr))
            std::_Exit(99);
          body();
        },
        ::testing::ExitedWithCode(status), "");
    return {readFile(outPath), readFile(errPath)};
  }

  std::string dir_;
};

}  // namespace zeltest
