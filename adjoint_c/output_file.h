// Puts the finished output in place, or makes sure none is left.
//
// zel2c writes the output into the work folder; only when every stage has
// succeeded does it become OUTPUT, by a rename (a copy beside OUTPUT and a
// rename when the work folder is on another file system), so OUTPUT is
// never a half-written file. After a failure OUTPUT is removed: a file from
// an earlier run would look like the result of this one.
#pragma once

#include <string>

namespace adjoint_c {

// Moves finished to output. On failure prints the message and returns false.
bool installOutput(const std::string& finished, const std::string& output);

// Removes output if it exists.
void removeOutput(const std::string& output);

// Whether the two paths name the same existing file.
bool sameFile(const std::string& a, const std::string& b);

}  // namespace adjoint_c
