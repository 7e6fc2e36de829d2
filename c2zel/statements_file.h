// Writing STATEMENTS.zel whole or not at all (zel/support/whole_file.h), so
// a failed run never leaves a file that looks complete.
#pragma once

#include <string>
#include <vector>

namespace c2zel {

// The bindings line, then one statement per line. False with a message in
// problem when the file cannot be written.
bool writeStatements(const std::string& path, const std::string& bindings, const std::vector<std::string>& statements,
                     std::string& problem);

}  // namespace c2zel
