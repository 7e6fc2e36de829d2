// SOURCE "-" read from standard input (see standard_input.h).
#include "standard_input.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <zel/support/whole_file.h>
#include "cfront/chain_failure.h"

namespace adjoint_c {

// Copies in blocks of at most 65536 bytes, so a pipe of unknown length needs no more memory.
void copyStandardInput(const std::string& path) {
  int readError = 0;  // the errno of a read that failed
  const auto copy = [&](std::FILE* file) {
    char block[1 << 16];
    std::size_t got;
    while ((got = std::fread(block, 1, sizeof block, stdin)) > 0)
      if (std::fwrite(block, 1, got, file) != got) return false;
    // A zero from fread means end or failure; ferror tells which. EIO replaces a zero errno,
    // because zero here means no read error.
    if (std::ferror(stdin)) readError = errno != 0 ? errno : EIO;
    return readError == 0;
  };
  std::string problem;
  if (zel::writeWholeFile(path, copy, problem)) return;
  // After a failed write readError is still 0, so problem is reported.
  throw cfront::ChainFailure(readError != 0 ? std::string("cannot read the standard input: ") + std::strerror(readError)
                                           : problem);
}

}  // namespace adjoint_c
