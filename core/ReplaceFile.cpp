#include "core/ReplaceFile.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>

#include <fcntl.h>
#include <sys/file.h>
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

// The hidden name of a replacement under way beside `target`: the mark
// tells this program's temporaries from anything else in the folder.
constexpr std::string_view kMark = ".kve-new-";
constexpr std::size_t kRandomLength = 6;

std::string TemporaryPrefix(const std::filesystem::path& target)
{
    return "." + target.filename().string() + std::string(kMark);
}

std::string TemporaryName(const std::filesystem::path& target)
{
    static std::mt19937_64 random{std::random_device{}() ^ static_cast<std::uint64_t>(getpid())};
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::string name = TemporaryPrefix(target);
    for (std::size_t i = 0; i < kRandomLength; ++i)
        name += kLetters[random() % (sizeof kLetters - 1)];
    return (target.parent_path() / name).string();
}

// The file being written: unnamed until it is complete where the file
// system allows (a killed writer then leaves nothing), and locked from its
// opening on, so that a later writer tells a live writer's file from a
// dead one's.
int OpenTemporary(const std::filesystem::path& target, std::string& named)
{
    const std::string folder = target.parent_path().empty() ? "." : target.parent_path().string();
    int fd = open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0)
    {
        for (int attempt = 0; attempt < 100 && fd < 0; ++attempt)
        {
            named = TemporaryName(target);
            fd = open(named.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
            if (fd < 0 && errno != EEXIST)
                break;
        }
    }
    if (fd >= 0)
        flock(fd, LOCK_EX | LOCK_NB);
    return fd;
}

// Gives the complete unnamed file a hidden name, from where it is renamed.
bool NameTemporary(int fd, const std::filesystem::path& target, std::string& named)
{
    const std::string fdPath = "/proc/self/fd/" + std::to_string(fd);
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        named = TemporaryName(target);
        if (linkat(fd, "", AT_FDCWD, named.c_str(), AT_EMPTY_PATH) == 0 ||
            linkat(AT_FDCWD, fdPath.c_str(), AT_FDCWD, named.c_str(), AT_SYMLINK_FOLLOW) == 0)
            return true;
        if (errno != EEXIST)
            break;
    }
    named.clear();
    return false;
}

// The permission bits the replacement of `path` takes, or why it may not
// be replaced; what a killed writer of it left is removed on the way.
bool ModeOfReplaced(const std::string& path, mode_t& mode, std::string& error)
{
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
    // What a killed writer of this file left is of no use to anyone.
    RemoveStaleTemporaries(path);
    mode = exists ? (existing.st_mode & 07777) : ModeForNewFile();
    return true;
}

} // namespace

void SyncFolder(const std::filesystem::path& folder)
{
    const int fd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0)
    {
        fsync(fd);
        close(fd);
    }
}

int RemoveStaleTemporaries(const std::string& path)
{
    const std::filesystem::path target(path);
    const std::string prefix = TemporaryPrefix(target);
    std::error_code ec;
    const std::filesystem::path folder = target.parent_path().empty() ? "." : target.parent_path();
    int removed = 0;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    {
        const std::string name = it->path().filename().string();
        if (name.size() != prefix.size() + kRandomLength || name.compare(0, prefix.size(), prefix) != 0)
            continue;
        const int fd = open(it->path().c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0)
            continue;
        struct stat st{};
        // A live writer holds its file's lock; the kernel dropped a dead one's.
        if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            unlink(it->path().c_str()) == 0)
            ++removed;
        close(fd);
    }
    return removed;
}

bool ReplaceFileContents(const std::string& path, std::string_view bytes, std::string& error, bool* created)
{
    if (created)
        *created = false;
    const std::filesystem::path target(path);
    mode_t mode = 0;
    if (!ModeOfReplaced(path, mode, error))
        return false;
    std::string temp;
    const int fd = OpenTemporary(target, temp);
    if (fd < 0)
    {
        error = path + ": cannot create a file in its folder: " + std::strerror(errno);
        return false;
    }
    if (created)
        *created = true;
    bool ok = fchmod(fd, mode) == 0 && WriteAll(fd, bytes) && fsync(fd) == 0;
    if (ok && temp.empty())
        ok = NameTemporary(fd, target, temp);
    const int savedErrno = errno;
    // Closed only after the rename: the lock says the file is in use.
    if (ok && rename(temp.c_str(), path.c_str()) == 0)
    {
        close(fd);
        SyncFolder(target.parent_path());
        return true;
    }
    error = path + ": cannot write: " + std::strerror(ok ? errno : savedErrno);
    if (!temp.empty())
        unlink(temp.c_str());
    close(fd);
    return false;
}

CFileReplacement::CFileReplacement(std::string target) : m_target(std::move(target)) {}

CFileReplacement::~CFileReplacement()
{
    Drop();
}

void CFileReplacement::Drop()
{
    if (m_fd < 0)
        return;
    unlink(m_path.c_str());
    close(m_fd);
    m_fd = -1;
    m_path.clear();
}

bool CFileReplacement::Begin(std::string& error)
{
    Drop();
    mode_t mode = 0;
    if (!ModeOfReplaced(m_target, mode, error))
        return false;
    const std::filesystem::path target(m_target);
    // Named from the start: its writers open it by its name.
    for (int attempt = 0; attempt < 100 && m_fd < 0; ++attempt)
    {
        m_path = TemporaryName(target);
        m_fd = open(m_path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (m_fd < 0 && errno != EEXIST)
            break;
    }
    if (m_fd < 0 || flock(m_fd, LOCK_EX | LOCK_NB) != 0 || fchmod(m_fd, mode) != 0)
    {
        error = m_target + ": cannot create a file in its folder: " + std::strerror(errno);
        if (m_fd >= 0)
            Drop();
        m_path.clear();
        return false;
    }
    return true;
}

bool CFileReplacement::Commit(std::string& error)
{
    if (m_fd < 0)
    {
        error = m_target + ": nothing was written aside to replace it";
        return false;
    }
    // The file the name stands for now must be the one begun: a writer
    // that replaced it in turn would have its own, unsynced, taken for it.
    struct stat held{}, named{};
    const bool same = fstat(m_fd, &held) == 0 && stat(m_path.c_str(), &named) == 0 && held.st_ino == named.st_ino &&
                      held.st_dev == named.st_dev;
    if (!same)
    {
        // (the name is another's now: it stays)
        error = m_target + ": its new contents were moved away while they were written";
        close(m_fd);
        m_fd = -1;
        m_path.clear();
        return false;
    }
    // Syncing any descriptor of the file writes what every writer of it wrote.
    if (fsync(m_fd) != 0 || rename(m_path.c_str(), m_target.c_str()) != 0)
    {
        error = m_target + ": cannot write: " + std::strerror(errno);
        Drop();
        return false;
    }
    close(m_fd);
    m_fd = -1;
    m_path.clear();
    SyncFolder(std::filesystem::path(m_target).parent_path());
    return true;
}

} // namespace Kve
