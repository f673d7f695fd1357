#pragma once
// Drops a file's pages from the page cache, so that the next read of it
// comes from the disk: the reader benchmarks' targets are of cold reads.
// The pages are written back first (only clean pages can be dropped).

#include <fcntl.h>
#include <unistd.h>

#include <stdexcept>
#include <string>

namespace KveBench
{

inline void DropCachedPages(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0)
        throw std::runtime_error("cannot open " + path);
    const bool dropped = ::fdatasync(fd) == 0 && ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED) == 0;
    ::close(fd);
    if (!dropped)
        throw std::runtime_error("cannot drop the cached pages of " + path);
}

} // namespace KveBench
