// The messages that end the process: each one's stream, text and exit
// status, its place after what the program printed before, and the exit
// hook every one of them leaves through.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <functional>
#include <string>

#include <zel/support/fatal.h>
#include <zel/support/message_form.h>
#include "process_helpers.h"

namespace {

using FatalDeathTest = zeltest::TempDirTest;

TEST_F(FatalDeathTest, EachMessageItsStreamTextAndStatus) {
  struct Case {
    const char* name;
    std::function<void()> fail;
    int status;
    std::string out;
    std::string err;
  };
  const Case cases[] = {
      {"module error", [] { zel::moduleError("Module error: cannot write %s\n", "f.zel"); }, 1,
       "Module error: cannot write f.zel\n", ""},
      {"module error without newline", [] { zel::moduleError("Module error: cannot open %s for writing", "o"); },
       1, "Module error: cannot open o for writing", ""},
      {"cannot open for reading", [] { zel::cannotOpenForReading("in.zel", ENOENT); }, 1,
       "Module error: cannot open in.zel for reading", ""},
      {"fatal error", [] { zel::fatalError(1, "Unknown binding value:%s\n", "Full"); }, 1, "",
       "Unknown binding value:Full\n"},
      {"fatal error, other status", [] { zel::fatalError(255, "panic: %s\n", "stop"); }, 255, "", "panic: stop\n"},
      {"not ZEL text", [] { zel::notZelText(); }, 1, "", "Error: incorrect ZEL text format\n"},
      {"undefined type name", [] { zel::undefinedTypeName("adj"); }, 1, "",
       "The typename adj has not been defined!\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Text printed before the message and still in the buffer comes first.
    zeltest::ProcessOutput o = expectExit(
        [&] {
          std::printf("before|");
          c.fail();
        },
        c.status);
    EXPECT_EQ(o.out, "before|" + c.out);
    EXPECT_EQ(o.err, c.err);
  }
}

// The handler leaves without flushing the buffers, so the message must be
// out before the exit hook runs.
TEST_F(FatalDeathTest, ExitsGoThroughTheInstalledHandlerAfterTheMessage) {
  zeltest::ProcessOutput o = expectExit(
      [] {
        zel::setExitHandler([](int status) {
          char line[] = "handler 0\n";
          line[8] = static_cast<char>('0' + status);
          if (::write(1, line, sizeof line - 1) < 0) std::_Exit(99);
          std::_Exit(status + 1);
        });
        std::printf("before|");
        zel::cannotOpenForReading("in.zel", ENOENT);
      },
      2);
  EXPECT_EQ(o.out, "before|Module error: cannot open in.zel for reading" "handler 1\n");
  EXPECT_EQ(o.err, "");
}

// The located form of each message: standard error only, the program's
// name, the place as far as it is known, the severity and the text; file
// errors carry the system's reason.
TEST_F(FatalDeathTest, EachMessageLocated) {
  struct Case {
    const char* name;
    std::function<void()> fail;
    int status;
    std::string err;
  };
  const Case cases[] = {
      {"module file error", [] { zel::cannotOpenForReading("in.zel", ENOENT); }, 1,
       "prog: in.zel: error: cannot open for reading: No such file or directory\n"},
      {"a file it may not read", [] { zel::cannotOpenForReading("in.zel", EACCES); }, 1,
       "prog: in.zel: error: cannot open for reading: Permission denied\n"},
      {"file error without a reason",
       [] { zel::fileError("Module error: cannot write %s: it is the input file\n", "o.zel", "cannot write: it is the input file", 0); },
       1, "prog: o.zel: error: cannot write: it is the input file\n"},
      {"fatal error names the input", [] { zel::fatalError(255, "panic: %s\n", "stop"); }, 255,
       "prog: in.zel: error: panic: stop\n"},
      {"fatal error drops a leading Error:", [] { zel::fatalError(1, "Error: %s\n", "bad"); }, 1,
       "prog: in.zel: error: bad\n"},
      {"a statement's place", [] {
         zel::Place place;
         place.file = "in.zel";
         place.line = 7;
         place.column = 3;
         zel::PlaceScope scope(place);
         zel::fatalError(1, "Fatal Error in Module: %s\n", "x");
       }, 1, "prog: in.zel:7:3: error: Fatal Error in Module: x\n"},
      {"input error without a position", [] { zel::notZelText(); }, 1,
       "prog: in.zel: error: incorrect ZEL text format\n"},
      {"input error outside the text", [] { zel::notZelText("elsewhere"); }, 1,
       "prog: in.zel: error: incorrect ZEL text format\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    zeltest::ProcessOutput o = expectExit(
        [&] {
          zel::setMessageForm(zel::MessageForm::Located);
          zel::setProgramName("prog");
          zel::setInputName("in.zel");
          std::printf("before|");
          c.fail();
        },
        c.status);
    EXPECT_EQ(o.out, "before|");
    EXPECT_EQ(o.err, c.err);
  }
}

// Line and column of offsets, counted in one pass: lines from 1 after each
// newline, columns from 1 in bytes.
TEST(LineCounter, LinesAndColumnsOfGrowingOffsets) {
  const std::string text = "ab\n\n  cd\nx";
  zel::LineCounter lines(text);
  const struct {
    size_t offset;
    long line, column;
  } cases[] = {{0, 1, 1}, {1, 1, 2}, {2, 1, 3}, {3, 2, 1}, {6, 3, 3}, {7, 3, 4}, {9, 4, 1}, {10, 4, 2}, {99, 4, 2}};
  for (const auto& c : cases) {
    zel::Place place = lines.at(c.offset);
    EXPECT_EQ(place.line, c.line) << c.offset;
    EXPECT_EQ(place.column, c.column) << c.offset;
  }
}

TEST(LocatedLine, LeavesOutThePartsNotKnown) {
  zel::setProgramName("prog");
  zel::Place none;
  zel::Place file;
  file.file = "f.zel";
  zel::Place line = file;
  line.line = 4;
  zel::Place column = line;
  column.column = 2;
  EXPECT_EQ(zel::locatedLine(zel::Severity::Error, none, "t"), "prog: error: t\n");
  EXPECT_EQ(zel::locatedLine(zel::Severity::Warning, file, "t"), "prog: f.zel: warning: t\n");
  EXPECT_EQ(zel::locatedLine(zel::Severity::Error, line, "t"), "prog: f.zel:4: error: t\n");
  EXPECT_EQ(zel::locatedLine(zel::Severity::Error, column, "t"), "prog: f.zel:4:2: error: t\n");
  zel::setProgramName("adjoint");
}

}  // namespace
