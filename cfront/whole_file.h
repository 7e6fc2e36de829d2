// Writing a file whole or not at all: the bytes go to a temporary file
// beside it, which is renamed over it only once every byte is written, so a
// failed run never leaves a file that looks complete. c2zel writes its
// statements and its plan file this way.
#pragma once

#include <cstdio>
#include <functional>
#include <string>

namespace cfront {

// Calls write with the temporary file open for writing; write returns false
// when a write fails. The file then gets the usual rights of a new file
// (0666 less the umask) and takes path's place. False, with "cannot write
// PATH: REASON" in problem and no temporary file left, when any step fails.
bool writeWholeFile(const std::string& path, const std::function<bool(std::FILE*)>& write, std::string& problem);

}  // namespace cfront
