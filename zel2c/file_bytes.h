// Reading a whole input file into memory, with one message for every way
// that fails.
#pragma once

#include <string>

namespace zel2c {

// The file's bytes; throws ChainFailure ("cannot read PATH: ...") when path is not
// a regular file that can be read.
std::string readWholeFile(const std::string& path);

}  // namespace zel2c
