// Writing STATEMENTS.zel whole or not at all: the text goes to a temporary
// file beside the output, which is renamed over it only once every byte is
// written, so a failed run never leaves a file that looks complete.
#pragma once

#include <string>
#include <vector>

namespace c2zel {

// The bindings line, then one statement per line. False with a message in
// problem when the file cannot be written.
bool writeStatements(const std::string& path, const std::string& bindings, const std::vector<std::string>& statements,
                     std::string& problem);

}  // namespace c2zel
