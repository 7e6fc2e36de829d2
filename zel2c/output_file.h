// Writing OUTPUT.c so that it is either whole or absent.
//
// The text goes to a fresh file beside OUTPUT.c, which is renamed onto it
// once every byte is written and flushed: a reader never sees half a file,
// and a failure leaves OUTPUT.c as it was. A run that fails removes an
// OUTPUT.c left from an earlier run, so that no stale output looks like this
// run's result.
#pragma once

#include <string>

namespace zel2c {

// Throws ChainFailure when the file cannot be written.
void writeWholeFile(const std::string& path, const std::string& text);

// Removes path when it is a regular file (nothing else), ignoring failure.
void removeStaleOutput(const std::string& path);

// Whether a and b name the same existing file.
bool sameFile(const std::string& a, const std::string& b);

}  // namespace zel2c
