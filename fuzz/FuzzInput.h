#pragma once
// What the fuzz targets share: the input as text, and the input as a file
// for readers that take a path.

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace KveFuzz
{

inline std::string Text(const std::uint8_t* data, std::size_t size)
{
    return std::string(reinterpret_cast<const char*>(data), size);
}

/// The input as a regular file that lives in memory only: readers that
/// take a path open it by its proc-fs name, and their whole-file checks
/// (size, type) hold as for a file on disk.
class MemoryFile
{
public:
    MemoryFile(const void* data, std::size_t size)
        : fd_(memfd_create("kve-fuzz-input", MFD_CLOEXEC))
    {
        if (fd_ < 0)
            throw std::runtime_error("memfd_create failed");
        const char* bytes = static_cast<const char*>(data);
        for (std::size_t done = 0; done < size;)
        {
            const ssize_t n = write(fd_, bytes + done, size - done);
            if (n <= 0)
                throw std::runtime_error("cannot fill the in-memory file");
            done += static_cast<std::size_t>(n);
        }
        path_ = "/proc/self/fd/" + std::to_string(fd_);
    }
    explicit MemoryFile(std::string_view text) : MemoryFile(text.data(), text.size()) {}
    ~MemoryFile() { close(fd_); }
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;

    const std::string& Path() const { return path_; }

private:
    int fd_;
    std::string path_;
};

} // namespace KveFuzz

namespace KveFuzz
{

inline std::string ScratchFolderPath() { return "/dev/shm/kve-fuzz-" + std::to_string(getpid()); }

/// A folder of this process in memory (/dev/shm) for what a target writes
/// back to read again; made once and removed at exit (tmpfs keeps it
/// otherwise, until the machine restarts).
inline std::string ScratchFolder()
{
    static const std::string folder = []
    {
        const std::string path = ScratchFolderPath();
        ::mkdir(path.c_str(), 0700);
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(ScratchFolderPath(), ignored);
        });
        return path;
    }();
    return folder;
}

} // namespace KveFuzz

namespace KveFuzz
{

/// The input as a named file in the scratch folder, for readers (SQLite)
/// that resolve a proc-fs name to the memory file's own, unopenable one.
class ScratchFile
{
public:
    ScratchFile(const std::string& name, const void* data, std::size_t size) : path_(ScratchFolder() + "/" + name)
    {
        FILE* f = std::fopen(path_.c_str(), "wb");
        if (!f || std::fwrite(data, 1, size, f) != size || std::fclose(f) != 0)
            throw std::runtime_error("cannot write " + path_);
    }
    ~ScratchFile() { std::remove(path_.c_str()); }
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;

    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

} // namespace KveFuzz
