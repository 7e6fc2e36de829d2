// SOURCE "-": the C text read from standard input.
//
// The stages take SOURCE by name (c2zel parses it, zel2c copies its text
// around the derivative functions), so adjoint-c reads standard input once,
// whole, into a file of the work folder and hands them that file; their
// messages name it (kept with --keep).
#pragma once

#include <string>

namespace adjoint_c {

// Writes what standard input holds to path; throws a cfront::ChainFailure
// that says why it cannot.
void copyStandardInput(const std::string& path);

}  // namespace adjoint_c
