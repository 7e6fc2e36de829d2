// Puts the finished output in place.
//
// zel2c writes the output into the work folder; only when every stage has
// succeeded does it become OUTPUT. A free OUTPUT or a regular file there
// is replaced by a rename, the finished file taking the permissions (and,
// where allowed, the owner) of the file it replaces; otherwise (the work
// folder on another file system, or an OUTPUT that is a pipe, a device or
// a link) the bytes are written to OUTPUT whole (zel/support/whole_file.h),
// a pipe, a device or a link being written through and staying what it is.
// OUTPUT "-" is the standard output. Either way OUTPUT is never a
// half-written file in place of a regular one, and nothing of another's is
// removed: a failed run leaves OUTPUT as it was.
#pragma once

#include <string>

namespace adjoint_c {

// Moves finished to output; throws a cfront::ChainFailure that says why not.
void installOutput(const std::string& finished, const std::string& output);

}  // namespace adjoint_c
