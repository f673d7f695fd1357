#pragma once
// Writing a whole file without ever destroying the good copy: the bytes go
// to a new file in the same folder, are synced, and then take the old
// file's place in one rename. A crash leaves either the old or the new file
// (and at most a hidden temporary, which the next write or
// RemoveStaleTemporaries removes).

#include <filesystem>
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

/// Syncs `folder` (the working directory when empty), so that a rename or
/// a new name in it outlasts a power cut.
void SyncFolder(const std::filesystem::path& folder);

/// Removes the hidden temporaries of writes of `path` whose writers died
/// (a kill during the write); a live writer's stays. Returns how many.
int RemoveStaleTemporaries(const std::string& path);

/// The same replacement for writers that open the file by its name
/// themselves (a block file's writer, a database save): the new file is a
/// hidden file beside the target, of the name RemoveStaleTemporaries knows,
/// locked by this object from its creation until it takes the target's
/// place in one rename. One never committed is removed with this object;
/// one of a killed writer by the next replacement of the same target.
class CFileReplacement
{
public:
    /// A replacement of `target` (UTF-8 file name), not yet begun.
    explicit CFileReplacement(std::string target);
    ~CFileReplacement();
    CFileReplacement(const CFileReplacement&) = delete;
    CFileReplacement& operator=(const CFileReplacement&) = delete;

    /// Makes the hidden file, empty, with the target's permission bits (0666
    /// less the umask for a new target). False with `error` when the target
    /// is no regular file, is read-only, or the folder takes no new file.
    bool Begin(std::string& error);
    /// Where the new contents are written (empty before Begin).
    const std::string& Path() const { return m_path; }
    /// Syncs what was written, renames it over the target and syncs the
    /// folder. False with `error` when the file cannot be synced or renamed
    /// (or no longer is the hidden file begun): the target is then as it
    /// was, and the hidden file removed.
    bool Commit(std::string& error);

private:
    void Drop();

    std::string m_target;
    std::string m_path;
    int m_fd = -1;
};

} // namespace Kve
