#include "platform/SharedMemory.h"

#include "platform/CopyFromMapping.h"
#include "platform/IpcName.h"

#include <fcntl.h>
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

// A creator that died between creating and marking the segment ready leaves
// it unusable; give it this long before calling the segment damaged.
constexpr auto kReadyWait = std::chrono::seconds(5);

[[noreturn]] void Fail(const std::string& what, std::string_view name, int err)
{
    throw std::runtime_error(what + std::string(name) + " (" + std::strerror(err) + ")");
}

struct Fd
{
    int fd = -1;
    ~Fd()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

void* MapAll(int fd, std::size_t bytes)
{
    void* p = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    return p == MAP_FAILED ? nullptr : p;
}

} // namespace

SharedMemory::SharedMemory(std::string name, void* mapping, std::size_t mappedBytes, std::size_t size,
                           bool created)
    : m_name(std::move(name)), m_mapping(mapping), m_mappedBytes(mappedBytes),
      m_data(static_cast<char*>(mapping) + kHeaderBytes), m_size(size), m_created(created)
{
}

SharedMemory::~SharedMemory()
{
    ::munmap(m_mapping, m_mappedBytes);
}

std::unique_ptr<SharedMemory> SharedMemory::CreateOrOpen(std::string_view name, std::size_t size,
                                                         const void* initial, IpcKind kind,
                                                         const std::function<void(void*)>& initialise)
{
    const std::string posixName = PosixIpcName(name);
    Fd file;
    file.fd = ::shm_open(posixName.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
    if (file.fd >= 0)
    {
        const std::size_t bytes = kHeaderBytes + size;
        if (::ftruncate(file.fd, static_cast<off_t>(bytes)) != 0)
        {
            const int err = errno;
            ::shm_unlink(posixName.c_str());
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
        return std::unique_ptr<SharedMemory>(new SharedMemory(std::string(name), map, bytes, size, true));
    }
    if (errno != EEXIST)
        Fail("Could not create shared memory: ", name, errno);

    file.fd = ::shm_open(posixName.c_str(), O_RDWR, 0600);
    if (file.fd < 0)
    {
        // Removed between our two calls: start over as a creator.
        if (errno == ENOENT)
            return CreateOrOpen(name, size, initial, kind, initialise);
        Fail("Could not open shared memory: ", name, errno);
    }
    const auto deadline = std::chrono::steady_clock::now() + kReadyWait;
    struct stat st{};
    for (;;)
    {
        if (::fstat(file.fd, &st) != 0)
            Fail("Could not open shared memory: ", name, errno);
        if (static_cast<std::size_t>(st.st_size) >= kHeaderBytes)
        {
            auto* header = static_cast<Header*>(MapAll(file.fd, kHeaderBytes));
            if (!header)
                Fail("Could not create view of shared memory: ", name, errno);
            // Read as a copy: another process may cut the file short after
            // the size was taken.
            std::uint32_t fields[4] = {};
            const bool read = CopyFromMapping(fields, header, sizeof fields);
            std::atomic_thread_fence(std::memory_order_acquire);
            ::munmap(header, kHeaderBytes);
            if (!read)
                throw std::runtime_error("Shared memory " + std::string(name) + " is damaged");
            const bool ready = fields[0] == kReady;
            const std::uint32_t foundKind = fields[1];
            std::uint64_t foundSize = 0;
            std::memcpy(&foundSize, &fields[2], sizeof foundSize);
            if (ready)
            {
                if (foundKind != static_cast<std::uint32_t>(kind))
                    throw std::runtime_error("Shared object " + std::string(name) +
                                             " exists as another kind of object");
                const std::size_t bytes = kHeaderBytes + foundSize;
                if (static_cast<std::size_t>(st.st_size) < bytes)
                    throw std::runtime_error("Shared memory " + std::string(name) + " is damaged");
                void* map = MapAll(file.fd, bytes);
                if (!map)
                    Fail("Could not create view of shared memory: ", name, errno);
                return std::unique_ptr<SharedMemory>(
                    new SharedMemory(std::string(name), map, bytes, foundSize, false));
            }
        }
        if (std::chrono::steady_clock::now() > deadline)
            throw std::runtime_error("Shared memory " + std::string(name) +
                                     " was never finished by its creator");
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

} // namespace Kve::Platform
