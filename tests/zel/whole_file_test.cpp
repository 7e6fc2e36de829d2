// Reading and writing files whole (zel/support/whole_file.h): a regular
// file is replaced by a new one only once it is complete, a failure leaves
// the old one and no temporary file, what is not a regular file is written
// where it is and stays what it is, and sameFile sees one file through its
// links.
#include <gtest/gtest.h>

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <zel/support/whole_file.h>
#include "process_helpers.h"

namespace {

namespace fs = std::filesystem;

using zeltest::readFile;
using zeltest::writeFile;

class WholeFile : public zeltest::TempDirTest {
 protected:
  // The names in the folder: a finished or failed write leaves no
  // temporary file beside its output.
  std::vector<std::string> entries() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
};

struct stat statusOf(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
  return info;
}

TEST_F(WholeFile, ARegularFileIsReplacedByANewOneWithItsPermissions) {
  writeFile(path("out"), "the old text\n");
  ::chmod(path("out").c_str(), 0640);
  // A reader that opened the old file goes on reading the old file: the new
  // one was made apart and put in its place, not written over it.
  const int reader = ::open(path("out").c_str(), O_RDONLY);
  ASSERT_GE(reader, 0);
  std::string problem;
  ASSERT_TRUE(zel::writeWholeFile(path("out"), "the new text\n", problem)) << problem;
  EXPECT_EQ(readFile(path("out")), "the new text\n");
  EXPECT_EQ(statusOf(path("out")).st_mode & 07777, 0640u);
  char old[32] = {};
  EXPECT_EQ(zel::readAt(reader, 0, old, sizeof old), 13);
  EXPECT_EQ(std::string(old), "the old text\n");
  ::close(reader);
  EXPECT_EQ(entries(), std::vector<std::string>{"out"});
}

TEST_F(WholeFile, ANewFileHasThePermissionsOfANewFile) {
  for (mode_t mask : {022, 077}) {
    SCOPED_TRACE(mask);
    fs::remove(path("out"));
    const mode_t previous = ::umask(mask);
    std::string problem;
    EXPECT_TRUE(zel::writeWholeFile(path("out"), "text\n", problem)) << problem;
    ::umask(previous);
    EXPECT_EQ(statusOf(path("out")).st_mode & 07777, 0666u & ~mask);
  }
}

TEST_F(WholeFile, AFailedWriteLeavesTheOldFileAndNoTemporaryFile) {
  writeFile(path("out"), "the old text\n");
  std::string problem;
  EXPECT_FALSE(zel::writeWholeFile(
      path("out"),
      [](std::FILE* file) {
        std::fputs("half of the new", file);
        errno = ENOSPC;
        return false;
      },
      problem));
  EXPECT_EQ(problem, "cannot write " + path("out") + ": No space left on device");
  EXPECT_EQ(readFile(path("out")), "the old text\n");
  EXPECT_EQ(entries(), std::vector<std::string>{"out"});

  EXPECT_FALSE(zel::writeWholeFile(path("no folder/out"), "text\n", problem));
  EXPECT_EQ(problem, "cannot write " + path("no folder/out") + ": No such file or directory");
  EXPECT_EQ(entries(), std::vector<std::string>{"out"});
}

// A pipe and a symbolic link are written where they are: neither is
// replaced by a regular file, and the link's target gets the bytes.
TEST_F(WholeFile, WhatIsNotARegularFileIsWrittenDirectly) {
  ASSERT_EQ(::mkfifo(path("pipe").c_str(), 0600), 0);
  // Both ends held here, so that the writer's open does not wait; a pipe
  // replaced by a file would leave this one empty.
  const int pipe = ::open(path("pipe").c_str(), O_RDWR | O_NONBLOCK);
  ASSERT_GE(pipe, 0);
  std::string problem;
  EXPECT_TRUE(zel::writeWholeFile(path("pipe"), "through the pipe\n", problem)) << problem;
  char got[64] = {};
  EXPECT_EQ(::read(pipe, got, sizeof got), 17);
  EXPECT_EQ(std::string(got), "through the pipe\n");
  ::close(pipe);
  EXPECT_TRUE(S_ISFIFO(statusOf(path("pipe")).st_mode));

  writeFile(path("target"), "the old text, longer than the new\n");
  fs::create_symlink("target", path("link"));
  EXPECT_TRUE(zel::writeWholeFile(path("link"), "new\n", problem)) << problem;
  EXPECT_TRUE(S_ISLNK(statusOf(path("link")).st_mode));
  EXPECT_EQ(readFile(path("target")), "new\n");

  EXPECT_EQ(entries(), (std::vector<std::string>{"link", "pipe", "target"}));
}

// Devices of the test's own (made where it may make them), so that a writer
// that replaced a device would not replace the system's /dev/null.
TEST_F(WholeFile, ADeviceIsWrittenDirectlyAndItsFailureReported) {
  if (::mknod(path("null").c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0 ||
      ::mknod(path("full").c_str(), S_IFCHR | 0666, makedev(1, 7)) != 0)
    GTEST_SKIP() << "no devices can be made here";
  std::string problem;
  EXPECT_TRUE(zel::writeWholeFile(path("null"), "nothing\n", problem)) << problem;
  EXPECT_TRUE(S_ISCHR(statusOf(path("null")).st_mode));
  EXPECT_FALSE(zel::writeWholeFile(path("full"), "too much\n", problem));
  EXPECT_EQ(problem, "cannot write " + path("full") + ": No space left on device");
  EXPECT_TRUE(S_ISCHR(statusOf(path("full")).st_mode)) << "a failure removes nothing";
  EXPECT_EQ(entries(), (std::vector<std::string>{"full", "null"}));
}

TEST_F(WholeFile, ReadsARegularFileWholeAndSaysWhyOtherwise) {
  std::string text(200000, 'x');
  text[1000] = '\0';
  writeFile(path("in"), text);
  std::string bytes, problem;
  ASSERT_TRUE(zel::readWholeFile(path("in"), bytes, problem)) << problem;
  EXPECT_TRUE(bytes == text);

  ASSERT_EQ(::mkfifo(path("pipe").c_str(), 0600), 0);
  fs::create_directory(path("folder"));
  const struct {
    std::string path;
    const char* problem;
  } refused[] = {
      {path("missing"), "No such file or directory"},
      {path("folder"), "not a regular file"},
      {path("pipe"), "not a regular file"},  // and no wait for a writer
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.path);
    EXPECT_FALSE(zel::readWholeFile(c.path, bytes, problem));
    EXPECT_EQ(problem, "cannot read " + c.path + ": " + c.problem);
  }
}

TEST_F(WholeFile, ReadAtReadsFromTheOffsetAndFewerOnlyAtTheEnd) {
  writeFile(path("in"), "0123456789");
  const int fd = ::open(path("in").c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  char got[16] = {};
  EXPECT_EQ(zel::readAt(fd, 3, got, 4), 4);
  EXPECT_EQ(std::string(got), "3456");
  EXPECT_EQ(zel::readAt(fd, 7, got, sizeof got), 3);
  EXPECT_EQ(zel::readAt(fd, 10, got, sizeof got), 0);
  ::close(fd);
}

TEST_F(WholeFile, SameFileSeesOneFileThroughItsNames) {
  writeFile(path("file"), "text\n");
  writeFile(path("other"), "text\n");
  fs::create_hard_link(path("file"), path("hard"));
  fs::create_symlink("file", path("symbolic"));
  const struct {
    std::string a, b;
    bool same;
  } cases[] = {
      {path("file"), path("file"), true},
      {path("file"), dir_ + "/./file", true},
      {path("file"), path("hard"), true},
      {path("symbolic"), path("file"), true},
      {path("file"), path("other"), false},       // the same bytes, another file
      {path("missing"), path("missing"), false},  // no file, so not one file
      {path("file"), path("missing"), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.a + " " + c.b);
    EXPECT_EQ(zel::sameFile(c.a, c.b), c.same);
  }
  struct stat known {};
  const int fd = ::open(path("hard").c_str(), O_RDONLY);
  ASSERT_EQ(::fstat(fd, &known), 0);
  ::close(fd);
  EXPECT_TRUE(zel::sameFile(known, path("symbolic")));
  EXPECT_FALSE(zel::sameFile(known, path("other")));
}

TEST_F(WholeFile, OnlyARegularFileIsRemovedAsAStaleOutput) {
  writeFile(path("file"), "from an earlier run\n");
  writeFile(path("target"), "the user's\n");
  fs::create_symlink("target", path("link"));
  ASSERT_EQ(::mkfifo(path("pipe").c_str(), 0600), 0);
  fs::create_directory(path("folder"));
  for (const char* name : {"file", "link", "pipe", "folder", "missing"}) zel::removeStaleOutput(path(name));
  EXPECT_EQ(entries(), (std::vector<std::string>{"folder", "link", "pipe", "target"}));
  EXPECT_EQ(readFile(path("target")), "the user's\n");
}

}  // namespace
