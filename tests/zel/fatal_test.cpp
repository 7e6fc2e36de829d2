// The messages that end the process: each one's stream, text and exit
// status, its place after what the program printed before, and the exit
// hook every one of them leaves through.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>

#include <zel/fatal.h>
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
      {"cannot open for reading", [] { zel::cannotOpenForReading("in.zel"); }, 1,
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
        zel::cannotOpenForReading("in.zel");
      },
      2);
  EXPECT_EQ(o.out, "before|Module error: cannot open in.zel for reading" "handler 1\n");
  EXPECT_EQ(o.err, "");
}

}  // namespace
