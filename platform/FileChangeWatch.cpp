/*
 * Keeps one list of paths, each with the identity its file had at the first note, under a single
 * mutex. The NoteFileRead overloads differ only in where the stat data comes from and all end in
 * Note. ChangedReadFiles compares the list with the disk, and ForgetReadFiles empties it.
 */
#include "platform/FileChangeWatch.h"

#include <sys/stat.h>

#include <algorithm>
#include <mutex>

namespace Kve::Platform
{

namespace
{

struct Identity
{
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = -1;
    timespec modified = {};
    // A copy that keeps the source's times (cp -p, rsync -t) of a file of
    // the same size leaves only this one changed: no program sets it back.
    timespec statusChanged = {};
    bool operator==(const Identity& o) const
    {
        return device == o.device && inode == o.inode && size == o.size && Same(modified, o.modified) &&
               Same(statusChanged, o.statusChanged);
    }
    static bool Same(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }
};

struct Noted
{
    std::string path;
    Identity first;
    // Stays set until the list is cleared, so a file noted as A, then B, then A again is still
    // reported.
    bool changed = false;
};

std::mutex g_mutex;
std::vector<Noted> g_noted;

Identity IdentityOf(const struct stat& st)
{
    return {st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
}

void Note(const std::string& path, bool known, const Identity& now)
{
    const std::lock_guard<std::mutex> lock(g_mutex);
    const auto it = std::find_if(g_noted.begin(), g_noted.end(), [&](const Noted& n) { return n.path == path; });
    // Paths are compared as text, so two spellings of one file make two entries. A first note
    // without an identity is stored as changed already, since nothing could be compared with it
    // later.
    if (it == g_noted.end())
        g_noted.push_back({path, known ? now : Identity{}, !known});
    else if (!known || !(it->first == now))
        it->changed = true;
}

} // namespace

void NoteFileRead(const std::string& path, int fd)
{
    // fstat describes the file actually open, even if the path has since been given to another
    // one; the later stat by path then shows the difference.
    struct stat st = {};
    const bool known = ::fstat(fd, &st) == 0;
    Note(path, known, IdentityOf(st));
}

void NoteFileRead(const std::string& path, const struct stat& opened) { Note(path, true, IdentityOf(opened)); }

void NoteFileRead(const std::string& path)
{
    struct stat st = {};
    const bool known = ::stat(path.c_str(), &st) == 0;
    Note(path, known, IdentityOf(st));
}

std::vector<std::string> ChangedReadFiles()
{
    const std::lock_guard<std::mutex> lock(g_mutex);
    std::vector<std::string> changed;
    for (const Noted& n : g_noted) {
        struct stat st = {};
        if (n.changed || ::stat(n.path.c_str(), &st) != 0 || !(IdentityOf(st) == n.first))
            changed.push_back(n.path);
    }
    return changed;
}

void ForgetReadFiles()
{
    const std::lock_guard<std::mutex> lock(g_mutex);
    g_noted.clear();
}

} // namespace Kve::Platform
