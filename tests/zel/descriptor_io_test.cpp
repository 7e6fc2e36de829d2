// Files through their descriptors: a whole input read in pieces in any order, or in
// order, from a file that keeps its length, shrinks or grows while it is
// read, or from a pipe; and the output cut to what was written.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <thread>

#include <zel/support/descriptor_io.h>
#include "process_helpers.h"

namespace {

using zeltest::readFile;
using zeltest::writeFile;

constexpr size_t MB = size_t{1} << 20;

// Text that differs at every offset within a few MB, so a piece read to
// the wrong place shows.
std::string textOf(size_t size) {
  std::string text(size, ' ');
  for (size_t i = 0; i < size; ++i) text[i] = static_cast<char>('a' + (i * 7 + i / 4093) % 26);
  return text;
}

class ModuleFiles : public zeltest::TempDirTest {};

TEST_F(ModuleFiles, FileReadInPiecesInAnyOrderOrInOrder) {
  for (size_t size : {size_t{1}, 2 * MB - 1, 2 * MB, 2 * MB + 1, 5 * MB + 123}) {
    SCOPED_TRACE(size);
    const std::string text = textOf(size);
    writeFile(path("in"), text);
    int fd = ::open(path("in").c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    zel::InputText pieces;
    size_t count = pieces.beginPieces(fd);
    EXPECT_EQ(count, (size + 2 * MB - 1) / (2 * MB));
    EXPECT_EQ(pieces.fileSize(), size);
    for (size_t i = count; i-- > 0;) pieces.readPiece(i);
    pieces.endPieces();
    EXPECT_TRUE(pieces.text() == text);
    zel::InputText inOrder;
    inOrder.beginPieces(fd);
    inOrder.readInOrder();
    EXPECT_TRUE(inOrder.text() == text);
    ::close(fd);
  }
}

TEST_F(ModuleFiles, FileThatChangesWhileItIsRead) {
  const std::string text = textOf(5 * MB);
  // It shrinks into its second piece: the text is what is left.
  writeFile(path("in"), text);
  int fd = ::open(path("in").c_str(), O_RDWR);
  ASSERT_GE(fd, 0);
  zel::InputText shrunk;
  size_t count = shrunk.beginPieces(fd);
  ASSERT_EQ(count, 3u);
  ASSERT_EQ(::ftruncate(fd, 3 * MB), 0);
  for (size_t i = 0; i < count; ++i) shrunk.readPiece(i);
  shrunk.endPieces();
  EXPECT_TRUE(shrunk.text() == text.substr(0, 3 * MB));
  // It grows: what was added is read after the pieces.
  writeFile(path("in"), text);
  zel::InputText grown;
  count = grown.beginPieces(fd);
  const std::string more = textOf(3 * MB + 5);
  ASSERT_EQ(::pwrite(fd, more.data(), more.size(), static_cast<off_t>(text.size())), static_cast<ssize_t>(more.size()));
  for (size_t i = 0; i < count; ++i) grown.readPiece(i);
  grown.endPieces();
  EXPECT_TRUE(grown.text() == text + more);
  ::close(fd);
}

// A reader done with a long stretch gives back its whole large pages: the
// bytes around them stay, and a read inside them faults rather than
// giving other text.
TEST_F(ModuleFiles, ReleasedStretchKeepsTheBytesAroundItsWholePages) {
  const std::string text = textOf(9 * MB + 7);
  writeFile(path("in"), text);
  int fd = ::open(path("in").c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  zel::InputText input;
  input.beginPieces(fd);
  input.readInOrder();
  ::close(fd);
  input.release(2 * MB + 10, 2 * MB + 20);  // within one page: nothing goes
  input.release(MB + 3, 7 * MB + 1);        // the pages from 2 MB to 6 MB go
  std::string_view kept = input.text();
  ASSERT_EQ(kept.size(), text.size());
  EXPECT_TRUE(kept.substr(0, 2 * MB) == std::string_view(text).substr(0, 2 * MB));
  EXPECT_TRUE(kept.substr(6 * MB) == std::string_view(text).substr(6 * MB));
  EXPECT_DEATH({ volatile char c = kept[3 * MB]; (void)c; }, "");
}

TEST_F(ModuleFiles, PipeAndEmptyFileAreReadInOrder) {
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  const std::string text = textOf(3 * MB + 17);
  std::thread writer([&] {
    for (size_t at = 0; at < text.size();) {
      ssize_t n = ::write(ends[1], text.data() + at, std::min(text.size() - at, size_t{100000}));
      if (n <= 0) break;
      at += static_cast<size_t>(n);
    }
    ::close(ends[1]);
  });
  zel::InputText piped;
  EXPECT_EQ(piped.beginPieces(ends[0]), 0u);
  piped.readInOrder();
  writer.join();
  ::close(ends[0]);
  EXPECT_TRUE(piped.text() == text);

  writeFile(path("empty"), "");
  int fd = ::open(path("empty").c_str(), O_RDONLY);
  zel::InputText empty;
  EXPECT_EQ(empty.beginPieces(fd), 0u);
  empty.readInOrder();
  EXPECT_EQ(empty.text(), "");
  ::close(fd);
}

TEST_F(ModuleFiles, OutputIsCutToWhatWasWritten) {
  writeFile(path("out"), std::string(100000, 'x'));
  {
    zel::OutputFile out(::open(path("out").c_str(), O_WRONLY));
    out.write("abc", 3);
    out.write("de", 2);
    EXPECT_FALSE(out.failed());
    EXPECT_TRUE(out.cutToWritten());
  }
  EXPECT_EQ(readFile(path("out")), "abcde");
  zel::OutputFile full(::open("/dev/full", O_WRONLY));
  full.write("abc", 3);
  EXPECT_TRUE(full.failed());
  EXPECT_TRUE(full.cutToWritten());  // not a regular file: left as it is
}

}  // namespace
