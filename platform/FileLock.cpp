/*
 * Holds a whole-file lock through one descriptor: Acquire opens and locks, Rewrite and Change work
 * on that descriptor, and Release closes it. Without a held lock m_fd is -1, and the other
 * operations then return false.
 */
#include "platform/FileLock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Kve::Platform
{

namespace
{

bool SetOfdLock(int fd, short type)
{
    // The zeroed start and length, counted from SEEK_SET, cover the whole file however far it
    // grows. OFD commands also require l_pid to be 0.
    struct flock lock = {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    return fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

} // namespace

CFileLock::~CFileLock()
{
    Release();
}

bool CFileLock::Acquire(const std::string& path, bool exclusive)
{
    Release();
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    if (!SetOfdLock(fd, exclusive ? F_WRLCK : F_RDLCK))
    {
        close(fd);
        return false;
    }
    m_fd = fd;
    m_path = path;
    return true;
}

bool CFileLock::Rewrite(const std::string& contents)
{
    // The old contents go first, so a false return from a later write leaves the file empty or
    // with only the start of the new contents.
    if (m_fd < 0 || ftruncate(m_fd, 0) != 0)
        return false;
    std::size_t done = 0;
    while (done < contents.size())
    {
        const ssize_t n = pwrite(m_fd, contents.data() + done, contents.size() - done, static_cast<off_t>(done));
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool CFileLock::Change(bool exclusive)
{
    // A refused conversion leaves the lock already held in place.
    return m_fd >= 0 && SetOfdLock(m_fd, exclusive ? F_WRLCK : F_RDLCK);
}

void CFileLock::Release()
{
    if (m_fd >= 0)
        close(m_fd);
    m_fd = -1;
    m_path.clear();
}

bool CFileLock::StillNamesFile() const
{
    struct stat held = {};
    struct stat named = {};
    // Device and inode together identify a file, so one deleted and created again under the same
    // path no longer matches.
    return m_fd >= 0 && fstat(m_fd, &held) == 0 && stat(m_path.c_str(), &named) == 0 &&
           held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

FileLockState CFileLock::Probe(const std::string& path)
{
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return FileLockState::kNone;
    // A write lock conflicts with both kinds, so asking about one reveals either. The kernel
    // overwrites l_type with the kind in the way, or with F_UNLCK when there is none.
    struct flock lock = {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    FileLockState state = FileLockState::kNone;
    if (fcntl(fd, F_OFD_GETLK, &lock) == 0 && lock.l_type != F_UNLCK)
        state = lock.l_type == F_WRLCK ? FileLockState::kExclusive : FileLockState::kShared;
    close(fd);
    return state;
}

} // namespace Kve::Platform
