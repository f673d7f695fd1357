#include "platform/WriterLock.h"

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

} // namespace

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
