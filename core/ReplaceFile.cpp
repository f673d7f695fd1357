#include "core/ReplaceFile.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Kve
{
namespace
{

mode_t ModeForNewFile()
{
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

bool WriteAll(int fd, std::string_view bytes)
{
    while (!bytes.empty())
    {
        const ssize_t n = write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Makes the rename itself durable.
void SyncFolder(const std::filesystem::path& folder)
{
    const int fd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0)
    {
        fsync(fd);
        close(fd);
    }
}

} // namespace

bool ReplaceFileContents(const std::string& path, std::string_view bytes, std::string& error, bool* created)
{
    if (created)
        *created = false;
    const std::filesystem::path target(path);
    struct stat existing{};
    const bool exists = stat(path.c_str(), &existing) == 0;
    if (exists && !S_ISREG(existing.st_mode))
    {
        error = path + ": not a regular file";
        return false;
    }
    // A file without write permission is read-only to us as it would be on
    // open, even though replacing it through the folder would work (and
    // root may write anything).
    if (exists && (existing.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
    {
        error = path + ": the file is read-only";
        return false;
    }
    std::string temp = (target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string();
    const int fd = mkstemp(temp.data());
    if (fd < 0)
    {
        error = path + ": cannot create a file in its folder: " + std::strerror(errno);
        return false;
    }
    if (created)
        *created = true;
    const mode_t mode = exists ? (existing.st_mode & 07777) : ModeForNewFile();
    bool ok = fchmod(fd, mode) == 0 && WriteAll(fd, bytes) && fsync(fd) == 0;
    const int savedErrno = errno;
    ok = close(fd) == 0 && ok;
    if (ok && rename(temp.c_str(), path.c_str()) == 0)
    {
        SyncFolder(target.parent_path());
        return true;
    }
    error = path + ": cannot write: " + std::strerror(ok ? errno : savedErrno);
    unlink(temp.c_str());
    return false;
}

} // namespace Kve
