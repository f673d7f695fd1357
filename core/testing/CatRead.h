#pragma once
// The peer of the reader benchmarks: a file read from start to end as `cat`
// reads it, with read() into one page-aligned 128 KiB buffer after a
// sequential-access hint. The buffer's alignment matters: the kernel copies
// into a page-aligned buffer at full speed, into a misaligned one (a
// std::vector's storage) up to three times slower.

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>

namespace KveBench
{

// Returns the bytes read; throws when the file cannot be opened or read.
inline std::uint64_t CatRead(const std::string& path)
{
    constexpr std::size_t kPage = 4096, kBuffer = 128 * 1024;
    struct Free
    {
        void operator()(void* p) const { std::free(p); }
    };
    const std::unique_ptr<void, Free> buffer(std::aligned_alloc(kPage, kBuffer));
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0 || !buffer)
        throw std::runtime_error("cannot open " + path);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    std::uint64_t total = 0;
    ssize_t n;
    while ((n = ::read(fd, buffer.get(), kBuffer)) > 0)
        total += static_cast<std::uint64_t>(n);
    ::close(fd);
    if (n < 0)
        throw std::runtime_error("cannot read " + path);
    return total;
}

} // namespace KveBench
