// The file that tells a build which files SOURCE reads, in the form
// compilers write with -MD and make and Ninja read: one rule
// "TARGET: SOURCE HEADER ...", so that a changed header runs the step again.
#pragma once

#include <string>
#include <vector>

namespace c2zel {

// The rule's text: target, then source and the headers in order, each as an
// absolute path with make's escapes (a blank as "\ ", '#' as "\#", '$' as
// "$$"), one file a line after the first.
std::string depfileText(const std::string& target, const std::string& source, const std::vector<std::string>& headers);

}  // namespace c2zel
