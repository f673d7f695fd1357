#include "platform/WriterLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

namespace Kve::Platform
{

namespace
{

std::string ProcessName(long pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/comm");
    std::string name;
    std::getline(in, name);
    return name;
}

// The byte the save lock covers: beyond the end of any file this suite
// writes (block files stop far below 2^62 bytes).
constexpr off_t kSaveLockByte = off_t{1} << 62;

bool SetSaveLock(int fd, short type, bool wait)
{
    struct flock lock = {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = kSaveLockByte;
    lock.l_len = 1;
    for (;;)
    {
        if (::fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &lock) == 0)
            return true;
        if (errno != EINTR)
            return false;
    }
}

} // namespace

bool HoldSaveLock(int fd, bool writing, std::string* error)
{
    if (SetSaveLock(fd, writing ? F_WRLCK : F_RDLCK, true))
        return true;
    if (error)
        *error = std::strerror(errno);
    return false;
}

void ReleaseSaveLock(int fd)
{
    SetSaveLock(fd, F_UNLCK, false);
}

std::string TakeWriterLock(int fd)
{
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
        return {};
    if (errno != EWOULDBLOCK)
        return std::strerror(errno);
    return WriterLockHolder(fd);
}

std::string WriterLockHolder(int fd)
{
    struct stat st{};
    if (::fstat(fd, &st) != 0)
        return "another program";
    // The kernel's list of locks names the file by device and inode:
    // "1: FLOCK  ADVISORY  WRITE 4711 08:01:123456 0 EOF".
    char file[64];
    std::snprintf(file, sizeof file, "%02x:%02x:%lu", major(st.st_dev), minor(st.st_dev),
                  static_cast<unsigned long>(st.st_ino));
    std::ifstream locks("/proc/locks");
    for (std::string line; std::getline(locks, line);)
    {
        std::istringstream fields(line);
        std::string number, kind, advisory, access, device;
        long pid = 0;
        if (!(fields >> number >> kind >> advisory >> access >> pid >> device) || kind != "FLOCK" || device != file)
            continue;
        const std::string name = ProcessName(pid);
        return "process " + std::to_string(pid) + (name.empty() ? "" : " (" + name + ")");
    }
    return "another program";
}

} // namespace Kve::Platform
