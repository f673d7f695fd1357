#include "platform/WriterLock.h"

#include "platform/ProgramStop.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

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

// How long a wait goes on before it says whose lock it waits for.
constexpr std::chrono::seconds kSayAfter{5};

bool SetSaveLock(int fd, short type)
{
    struct flock lock = {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = kSaveLockByte;
    lock.l_len = 1;
    for (;;)
    {
        if (::fcntl(fd, F_OFD_SETLK, &lock) == 0)
            return true;
        if (errno != EINTR)
            return false;
    }
}

std::string FilePath(int fd)
{
    std::error_code ec;
    const std::filesystem::path path = std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(fd), ec);
    return ec ? "a file" : path.string();
}

// Said once per wait: the save lock's own holder is not known (the system
// reports no process for it), the writer lock beside it names the program
// that saves.
void SayWhoHoldsIt(int fd, bool writing)
{
    const std::string path = FilePath(fd);
    if (writing)
        std::fprintf(stderr, "%s: %s is locked: another program is reading it; waiting for it to finish\n",
                     program_invocation_short_name, path.c_str());
    else
        std::fprintf(stderr, "%s: %s is locked: %s is saving it; waiting for the save to finish\n",
                     program_invocation_short_name, path.c_str(), WriterLockHolder(fd).c_str());
}

} // namespace

// Polled rather than waited on by the system: a blocking wait cannot be
// told after some seconds to speak, and a stop signal would only restart it.
bool HoldSaveLock(int fd, bool writing, std::string* error)
{
    const short type = writing ? F_WRLCK : F_RDLCK;
    const auto start = std::chrono::steady_clock::now();
    bool said = false;
    auto pause = std::chrono::milliseconds(1);
    for (;;)
    {
        if (SetSaveLock(fd, type))
            return true;
        if (errno != EAGAIN && errno != EACCES)
        {
            if (error)
                *error = std::strerror(errno);
            return false;
        }
        // A program asked to stop waits out no save.
        if (StopRequested())
        {
            if (error)
                *error = "stopped while waiting for another program's lock";
            errno = EINTR;
            return false;
        }
        if (!said && std::chrono::steady_clock::now() - start >= kSayAfter)
        {
            SayWhoHoldsIt(fd, writing);
            said = true;
        }
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::milliseconds(50));
    }
}

void ReleaseSaveLock(int fd)
{
    SetSaveLock(fd, F_UNLCK);
}

void EndSaveLockWaits()
{
    RequestStop();
}

bool SaveLockWaitsEnded()
{
    return StopRequested();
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
