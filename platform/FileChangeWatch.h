#pragma once
// The files a run read its values from (grids, survey databases), as each
// was when the run first read it: size, modification and change times and
// inode. A file copied over, grown or replaced during the run may have given
// the run some values from before and some from after, or a half-written
// copy: the run asks at its end which changed, and refuses its results where
// one did. The change time is compared too: a copy that keeps the old times
// still sets it.

#include <sys/stat.h>

#include <string>
#include <vector>

namespace Kve::Platform
{

/// Notes the file open on `fd` (named `path`) as read now: the first note
/// of a path keeps its identity, a later note of a different one marks the
/// path changed.
void NoteFileRead(const std::string& path, int fd);

/// The same for a file read by name (its identity taken from the path).
void NoteFileRead(const std::string& path);

/// The same with the identity of the open file taken already (its fstat).
void NoteFileRead(const std::string& path, const struct stat& opened);

/// The noted files that changed since their first note, or now differ on
/// disk from it (gone too), in the order first noted.
std::vector<std::string> ChangedReadFiles();

/// Forgets every note: a run's start.
void ForgetReadFiles();

} // namespace Kve::Platform
