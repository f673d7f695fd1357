#pragma once
// Advisory locks on whole files that belong to an open file description
// (OFD locks): they are held as long as that descriptor is open, are not
// lost when another descriptor of the same process closes the file, and are
// seen by every other process. Used for the lock files beside projects.

#include <string>

namespace Kve::Platform
{

/// Who holds a lock on a file, as another process sees it.
enum class FileLockState
{
    kNone,      // no lock (or the file cannot be opened)
    kShared,    // a shared (read) lock
    kExclusive, // an exclusive (write) lock
};

/// An open file with a lock on it; closing the file drops the lock.
class CFileLock
{
public:
    CFileLock() = default;
    ~CFileLock();
    CFileLock(const CFileLock&) = delete;
    CFileLock& operator=(const CFileLock&) = delete;

    /// Creates or opens `path` for reading and writing and takes a shared
    /// or an exclusive lock without waiting; false when the file cannot be
    /// opened or another process holds a conflicting lock.
    bool Acquire(const std::string& path, bool exclusive);
    /// Replaces the file's contents while the lock is held.
    bool Rewrite(const std::string& contents);
    /// Changes the kind of the lock held; false when another process holds
    /// a conflicting one.
    bool Change(bool exclusive);
    void Release();
    bool IsHeld() const { return m_fd >= 0; }
    const std::string& GetPath() const { return m_path; }
    /// True while `path` still names the file this lock was taken on.
    bool StillNamesFile() const;

    /// The lock another process holds on `path`.
    static FileLockState Probe(const std::string& path);

private:
    int m_fd = -1;
    std::string m_path;
};

} // namespace Kve::Platform
