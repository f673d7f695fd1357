#pragma once
// Writing a whole file without ever destroying the good copy: the bytes go
// to a new file in the same folder, are synced, and then take the old
// file's place in one rename. A crash leaves either the old or the new file
// (and at most a hidden temporary, which the next write or
// RemoveStaleTemporaries removes).

#include <string>
#include <string_view>

namespace Kve
{

/// Writes `bytes` as the file `path` (UTF-8 file name). An existing file
/// keeps its permission bits; a new one gets 0666 less the umask. A file
/// without any write permission bit is read-only and is not replaced. On
/// failure returns false, `error` says why, and the old file is untouched.
/// `created`, when given, tells whether the new file could be created at
/// all (false: the folder is missing or not writable), as opposed to a
/// failure while writing it.
bool ReplaceFileContents(const std::string& path, std::string_view bytes, std::string& error,
                         bool* created = nullptr);

/// Removes the hidden temporaries of writes of `path` whose writers died
/// (a kill during the write); a live writer's stays. Returns how many.
int RemoveStaleTemporaries(const std::string& path);

} // namespace Kve
