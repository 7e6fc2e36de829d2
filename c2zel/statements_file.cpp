// Writing STATEMENTS.zel whole or not at all (statements_file.h).
#include "statements_file.h"

#include <cstdio>

#include <zel/support/whole_file.h>

namespace c2zel {

namespace {

// The length is passed along, so a text with a zero byte is written whole; a short write skips the
// newline.
bool writeLine(std::FILE* f, const std::string& text) {
  return std::fwrite(text.data(), 1, text.size(), f) == text.size() && std::fputc('\n', f) != EOF;
}

}  // namespace

bool writeStatements(const std::string& path, const std::string& bindings, const std::vector<std::string>& statements,
                     std::string& problem) {
  return zel::writeWholeFile(
      path,
      [&](std::FILE* f) {
        bool ok = writeLine(f, bindings);
        // The first failed line ends the loop, and its false reaches writeWholeFile as the
        // callback's result.
        for (std::size_t i = 0; ok && i < statements.size(); ++i) ok = writeLine(f, statements[i]);
        return ok;
      },
      problem);
}

}  // namespace c2zel
