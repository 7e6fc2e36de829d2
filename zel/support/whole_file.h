// Reading a file whole, writing one whole or not at all, and telling
// whether two names reach one file: what every program of the project does
// with the files it is given, written once.
//
// A file written whole goes one of two ways:
//   - a name that is free or holds a regular file: the bytes go to a
//     temporary file beside it (".NAME.XXXXXX" in the same folder) with the
//     permissions of the file it replaces (or those a new file gets), which
//     is renamed over the name only once every byte is written. A reader
//     never sees half a file, and a failure leaves the old file as it was.
//   - anything else (a pipe, a terminal, a device, /dev/stdout or another
//     symbolic link): opened and written directly, so that it stays what it
//     is.
// Nothing but a temporary file of the writer's own is ever removed; the
// one removal offered to callers, removeStaleOutput, takes regular files
// only.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

namespace zel {

// Reads up to want bytes of fd from offset at into data, fewer only at the
// end of the file; the count read, or -1 (errno says why).
ssize_t readAt(int fd, uint64_t at, char* data, size_t want);

// The bytes of path, a regular file. False when it cannot be read, with
// "cannot read PATH: REASON" in problem, the reason being the system's,
// "not a regular file" or "a read error".
bool readWholeFile(const std::string& path, std::string& bytes, std::string& problem);

// Writes path whole (see above): write gets the file open for writing and
// returns false when a write fails. False, with "cannot write PATH: REASON"
// in problem (the system's reason for the step that failed), when any step
// fails.
bool writeWholeFile(const std::string& path, const std::function<bool(std::FILE*)>& write, std::string& problem);
bool writeWholeFile(const std::string& path, std::string_view bytes, std::string& problem);

// Removes path, an output an earlier run left, when it is a regular file;
// a link, a pipe, a device or a folder is not the run's to remove.
void removeStaleOutput(const std::string& path);

// Whether a and b name one existing file (the same device and inode).
bool sameFile(const std::string& a, const std::string& b);
// Whether name names the file whose status known is.
bool sameFile(const struct stat& known, const std::string& name);

// The pieces the writer above is made of, for an output that is written as
// it comes (zel/module/output_guard.h).

// A temporary file beside name, open for writing, with the permissions
// (and, where allowed, the owner) of replaced or those of a new file when
// replaced is null; its name in temporary. -1 when none can be made there
// (errno says why).
int makeTemporaryBeside(const std::string& name, const struct stat* replaced, std::string& temporary);
// Renames temporary over name; false when that fails (errno says why).
bool putInPlace(const std::string& temporary, const std::string& name);
// Puts finished, a complete file of the caller's on the same file system,
// in place of name when name is free or a regular file, with the owner and
// permissions of the file it replaces; false when name is something else
// (to be written directly) or the rename fails (another file system).
bool moveIntoPlace(const std::string& finished, const std::string& name);

}  // namespace zel
