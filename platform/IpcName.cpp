#include "platform/IpcName.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace Kve::Platform
{
namespace
{

constexpr std::size_t kMaxNameBytes = 240; // below NAME_MAX with room to spare

std::string Escape(std::string_view name);

std::string Prefix()
{
    std::string prefix = "kve." + std::to_string(::getuid()) + ".";
    if (const char* space = std::getenv("KVE_IPC_NAMESPACE"); space && *space)
        prefix += Escape(space) + ".";
    return prefix;
}

bool IsPlain(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '_' || c == '-';
}

std::string Escape(std::string_view name)
{
    std::string out;
    out.reserve(name.size());
    for (unsigned char c : name)
    {
        if (IsPlain(c))
        {
            out += static_cast<char>(c);
            continue;
        }
        char hex[4];
        std::snprintf(hex, sizeof hex, "%%%02X", c);
        out += hex;
    }
    return out;
}

// FNV-1a: stable across processes and builds, unlike std::hash.
std::uint64_t StableHash(std::string_view text)
{
    std::uint64_t h = 1469598103934665603ull;
    for (unsigned char c : text)
        h = (h ^ c) * 1099511628211ull;
    return h;
}

std::string FileNameOf(std::string_view name)
{
    std::string file = Prefix() + Escape(name);
    if (file.size() <= kMaxNameBytes)
        return file;
    char tail[24];
    std::snprintf(tail, sizeof tail, "#%016llx", static_cast<unsigned long long>(StableHash(name)));
    file.resize(kMaxNameBytes - 17);
    return file + tail;
}

// The names to remove at exit, each with the process that asked: a forked
// child inherits its parent's list but removes only what it asked for.
class ExitRemovals
{
public:
    void Add(std::string_view name, bool asPrefix)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_entries.push_back({std::string(name), asPrefix, ::getpid()});
    }
    ~ExitRemovals() { RemoveOwn(); }
    void RemoveOwn()
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        const pid_t self = ::getpid();
        for (const Entry& e : m_entries)
        {
            if (e.owner != self)
                continue;
            if (e.asPrefix)
                RemoveIpcObjectsWithPrefix(e.name);
            else
                RemoveIpcObject(e.name);
        }
    }

private:
    struct Entry
    {
        std::string name;
        bool asPrefix;
        pid_t owner;
    };
    std::mutex m_mutex;
    std::vector<Entry> m_entries;
};

} // namespace

std::string PosixIpcName(std::string_view name)
{
    return "/" + FileNameOf(name);
}

bool RemoveIpcObject(std::string_view name)
{
    return ::shm_unlink(PosixIpcName(name).c_str()) == 0;
}

bool IpcObjectExists(std::string_view name)
{
    const int fd = ::shm_open(PosixIpcName(name).c_str(), O_RDONLY, 0);
    if (fd >= 0)
    {
        ::close(fd);
        return true;
    }
    // A name we may not open is there all the same.
    return errno != ENOENT;
}

int RemoveIpcObjectsWithPrefix(std::string_view prefix)
{
    // The escaped form of a prefix is a prefix of the escaped form of every
    // name beginning with it (hashed long names aside, which are removed
    // when their readable head matches).
    const std::string filePrefix = Prefix() + Escape(prefix);
    DIR* dir = ::opendir("/dev/shm");
    if (!dir)
        return 0;
    int removed = 0;
    while (dirent* entry = ::readdir(dir))
    {
        const std::string_view file(entry->d_name);
        if (file.substr(0, filePrefix.size()) != filePrefix)
            continue;
        if (::shm_unlink(("/" + std::string(file)).c_str()) == 0)
            ++removed;
    }
    ::closedir(dir);
    return removed;
}

namespace
{

ExitRemovals& Removals()
{
    static ExitRemovals removals;
    return removals;
}

} // namespace

void RemoveIpcObjectAtExit(std::string_view name, bool asPrefix)
{
    Removals().Add(name, asPrefix);
}

void RemoveExitIpcObjectsNow()
{
    Removals().RemoveOwn();
}

} // namespace Kve::Platform
