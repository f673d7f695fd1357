#include "platform/SharedMemory.h"

#include "platform/CopyFromMapping.h"
#include "platform/IpcName.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <stdexcept>
#include <thread>

namespace Kve::Platform
{
namespace
{

// Every named object starts with this header; the caller's bytes follow at
// kHeaderBytes, so they keep the alignment of a cache line.
struct Header
{
    std::atomic<std::uint32_t> ready; // set last by the creator
    std::uint32_t kind;
    std::uint64_t size;
};
constexpr std::size_t kHeaderBytes = 64;
static_assert(sizeof(Header) <= kHeaderBytes);
// Read as four 32-bit words: ready, kind and the two halves of the size.
static_assert(sizeof(Header) == 16 && sizeof(std::atomic<std::uint32_t>) == 4);
constexpr std::uint32_t kReady = 0x4B564531; // "KVE1"

// Held while a segment of the name is made and filled: a segment found
// unfinished by a process holding it was left by a creator that died, as
// the kernel drops a dead process's lock. Waits for a creator at work are
// bounded; a creator's death is never judged from a time-out.
constexpr auto kLockWait = std::chrono::seconds(30);

[[noreturn]] void Fail(const std::string& what, std::string_view name, int err)
{
    throw std::runtime_error(what + std::string(name) + " (" + std::strerror(err) + ")");
}

// A full /dev/shm (or a file-size limit) is not a fault of the program.
[[noreturn]] void FailRoom(std::string_view name, std::size_t bytes, int err)
{
    throw SharedMemoryFull("no room for shared memory: " + std::to_string(bytes) + " bytes for " +
                           std::string(name) + " (" + std::strerror(err) + ")");
}

bool IsNoRoom(int err)
{
    return err == ENOSPC || err == EFBIG || err == ENOMEM || err == EDQUOT;
}

struct Fd
{
    int fd = -1;
    ~Fd()
    {
        if (fd >= 0)
            ::close(fd);
    }
    // Hands the descriptor over: what a segment keeps open (with its lock).
    int Release()
    {
        const int kept = fd;
        fd = -1;
        return kept;
    }
};

// Whether the file open at `fd` still is the one the POSIX name `posixName`
// stands for: one removed (or replaced) after it was opened is not.
bool NamesFile(int fd, const std::string& posixName)
{
    // By the path, not by another descriptor: a program short of
    // descriptors still tells.
    struct stat held{}, named{};
    if (::fstat(fd, &held) != 0 || held.st_nlink == 0)
        return false;
    return ::stat(("/dev/shm" + posixName).c_str(), &named) == 0 && named.st_ino == held.st_ino &&
           named.st_dev == held.st_dev;
}

// Every process that has a segment open holds a shared lock on it, which
// the kernel drops when the process ends, however it ends: a segment that
// no process holds was left by programs that were killed.
void HoldShared(int fd)
{
    while (::flock(fd, LOCK_SH) != 0 && errno == EINTR)
    {
    }
}

// Whether no other process holds the segment open at `fd`. The test takes
// the lock exclusively (a shared lock of this descriptor is given up by
// it), so it is made under the name's creation lock, where no other
// process looks for holders meanwhile.
bool HeldByNoOther(int fd)
{
    return ::flock(fd, LOCK_EX | LOCK_NB) == 0;
}

void* MapAll(int fd, std::size_t bytes)
{
    void* p = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    return p == MAP_FAILED ? nullptr : p;
}

// The creation lock of a name: a lock on a file of its own beside the
// segment, taken before the segment is made and held until it is ready.
// Its holder removes the file as it lets go (nothing stays behind in the
// name space); a waiter that then gets the lock of the removed file knows
// by the file's link count and tries again with the name's current file.
class CreationLock
{
public:
    explicit CreationLock(std::string_view name)
        : m_name(PosixIpcName(std::string(name) + ".creating"))
    {
        const auto deadline = std::chrono::steady_clock::now() + kLockWait;
        for (;;)
        {
            m_fd.fd = ::shm_open(m_name.c_str(), O_RDWR | O_CREAT, 0600);
            if (m_fd.fd < 0)
            {
                if (IsNoRoom(errno))
                    FailRoom(name, 0, errno);
                Fail("Could not create the lock of shared memory: ", name, errno);
            }
            while (::flock(m_fd.fd, LOCK_EX | LOCK_NB) != 0)
            {
                if (errno != EWOULDBLOCK && errno != EINTR)
                    Fail("Could not lock shared memory: ", name, errno);
                if (std::chrono::steady_clock::now() > deadline)
                    throw std::runtime_error("Shared memory " + std::string(name) +
                                             " is being created by another program that does not finish");
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            if (NamesFile(m_fd.fd, m_name))
                return;
            ::close(m_fd.fd);
            m_fd.fd = -1;
        }
    }
    ~CreationLock()
    {
        ::shm_unlink(m_name.c_str());
    }
    CreationLock(const CreationLock&) = delete;
    CreationLock& operator=(const CreationLock&) = delete;

private:
    std::string m_name;
    Fd m_fd; // closed after the file is removed: the lock goes with it
};

enum class Found
{
    Absent,
    Unfinished,
    Ready,
};

// Looks at the segment open at `fd`: its size and kind when ready.
Found Inspect(int fd, std::string_view name, IpcKind kind, std::uint64_t& foundSize, std::size_t& length)
{
    struct stat st{};
    if (::fstat(fd, &st) != 0)
        Fail("Could not open shared memory: ", name, errno);
    length = static_cast<std::size_t>(st.st_size);
    if (length < kHeaderBytes)
        return Found::Unfinished;
    auto* header = static_cast<Header*>(MapAll(fd, kHeaderBytes));
    if (!header)
        Fail("Could not create view of shared memory: ", name, errno);
    // Read as a copy: another process may cut the file short after the
    // size was taken.
    std::uint32_t fields[4] = {};
    const bool read = CopyFromMapping(fields, header, sizeof fields);
    std::atomic_thread_fence(std::memory_order_acquire);
    ::munmap(header, kHeaderBytes);
    if (!read)
        throw std::runtime_error("Shared memory " + std::string(name) + " is damaged");
    if (fields[0] != kReady)
        return Found::Unfinished;
    if (fields[1] != static_cast<std::uint32_t>(kind))
        throw std::runtime_error("Shared object " + std::string(name) + " exists as another kind of object");
    std::memcpy(&foundSize, &fields[2], sizeof foundSize);
    if (length < kHeaderBytes + foundSize)
        throw std::runtime_error("Shared memory " + std::string(name) + " is damaged");
    return Found::Ready;
}

} // namespace

SharedMemory::SharedMemory(std::string name, int fd, void* mapping, std::size_t mappedBytes, std::size_t size,
                           bool created)
    : m_name(std::move(name)), m_fd(fd), m_mapping(mapping), m_mappedBytes(mappedBytes),
      m_data(static_cast<char*>(mapping) + kHeaderBytes), m_size(size), m_created(created)
{
}

SharedMemory::~SharedMemory()
{
    ::munmap(m_mapping, m_mappedBytes);
    ::close(m_fd);
}

std::unique_ptr<SharedMemory> SharedMemory::CreateOrOpen(std::string_view name, std::size_t size,
                                                         const void* initial, IpcKind kind,
                                                         const std::function<void(void*)>& initialise)
{
    const std::string posixName = PosixIpcName(name);
    const auto open = [&](Fd& file, std::uint64_t foundSize) {
        const std::size_t bytes = kHeaderBytes + foundSize;
        void* map = MapAll(file.fd, bytes);
        if (!map)
            Fail("Could not create view of shared memory: ", name, errno);
        return std::unique_ptr<SharedMemory>(
            new SharedMemory(std::string(name), file.Release(), map, bytes, foundSize, false));
    };
    // A finished segment opens without the creation lock; one removed
    // before this process held it is looked for again under the lock.
    {
        Fd file;
        file.fd = ::shm_open(posixName.c_str(), O_RDWR, 0600);
        std::uint64_t foundSize = 0;
        std::size_t length = 0;
        if (file.fd >= 0 && Inspect(file.fd, name, kind, foundSize, length) == Found::Ready)
        {
            HoldShared(file.fd);
            if (NamesFile(file.fd, posixName))
                return open(file, foundSize);
        }
        if (file.fd < 0 && errno != ENOENT)
            Fail("Could not open shared memory: ", name, errno);
    }
    const CreationLock lock(name);
    Fd file;
    file.fd = ::shm_open(posixName.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
    if (file.fd < 0 && errno == EEXIST)
    {
        file.fd = ::shm_open(posixName.c_str(), O_RDWR, 0600);
        if (file.fd < 0 && errno != ENOENT)
            Fail("Could not open shared memory: ", name, errno);
        if (file.fd >= 0)
        {
            std::uint64_t foundSize = 0;
            std::size_t length = 0;
            if (Inspect(file.fd, name, kind, foundSize, length) == Found::Ready)
            {
                HoldShared(file.fd);
                return open(file, foundSize);
            }
            // Unfinished while we hold the lock: its creator died. Made anew
            // under the same name; a process that still maps the old one
            // keeps it to itself.
            ::close(file.fd);
            ::shm_unlink(posixName.c_str());
        }
        file.fd = ::shm_open(posixName.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
    }
    if (file.fd < 0)
    {
        if (IsNoRoom(errno))
            FailRoom(name, kHeaderBytes + size, errno);
        Fail("Could not create shared memory: ", name, errno);
    }
    HoldShared(file.fd);
    const std::size_t bytes = kHeaderBytes + size;
    // Reserved now: a sparse segment on a full /dev/shm would fault (SIGBUS)
    // at the first write to a page that has no room.
    if (const int err = ::posix_fallocate(file.fd, 0, static_cast<off_t>(bytes)); err != 0)
    {
        ::shm_unlink(posixName.c_str());
        if (IsNoRoom(err))
            FailRoom(name, bytes, err);
        Fail("Could not create shared memory: ", name, err);
    }
    void* map = MapAll(file.fd, bytes);
    if (!map)
    {
        const int err = errno;
        ::shm_unlink(posixName.c_str());
        Fail("Could not create view of shared memory: ", name, err);
    }
    auto* header = static_cast<Header*>(map);
    header->kind = static_cast<std::uint32_t>(kind);
    header->size = size;
    char* data = static_cast<char*>(map) + kHeaderBytes;
    if (initial && size)
        std::memcpy(data, initial, size);
    if (initialise)
        initialise(data);
    header->ready.store(kReady, std::memory_order_release);
    return std::unique_ptr<SharedMemory>(new SharedMemory(std::string(name), file.Release(), map, bytes, size, true));
}

bool SharedMemory::RemoveIfUnheld(std::string_view name)
{
    const std::string posixName = PosixIpcName(name);
    {
        // The common case, a segment in use, is told without the creation
        // lock's file.
        Fd look;
        look.fd = ::shm_open(posixName.c_str(), O_RDONLY, 0);
        if (look.fd < 0 || !HeldByNoOther(look.fd))
            return false;
    }
    try
    {
        const CreationLock lock(name);
        Fd file;
        file.fd = ::shm_open(posixName.c_str(), O_RDONLY, 0);
        return file.fd >= 0 && HeldByNoOther(file.fd) && NamesFile(file.fd, posixName) &&
               ::shm_unlink(posixName.c_str()) == 0;
    }
    catch (const std::exception&)
    {
        // No lock to be had: the segment stays, and its next user meets it.
        return false;
    }
}

bool SharedMemory::RemoveNameIfLastHolder()
{
    const std::string posixName = PosixIpcName(m_name);
    bool removed = false;
    try
    {
        const CreationLock lock(m_name);
        removed = HeldByNoOther(m_fd) && NamesFile(m_fd, posixName) && ::shm_unlink(posixName.c_str()) == 0;
    }
    catch (const std::exception&)
    {
    }
    // The test gave this process's shared lock up: it holds the segment
    // again for as long as it maps it.
    HoldShared(m_fd);
    return removed;
}

} // namespace Kve::Platform
