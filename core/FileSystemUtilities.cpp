/*
 * Tests, lists, copies, creates and deletes files and folders for callers that hold their paths as
 * 8-bit text. The public functions turn that text into file-system paths, work on those, and turn
 * results back into 8-bit text. Listings, copying, emptying a folder and wildcard tests all draw
 * their entries from MatchingEntries, so they share its name order and matching rules. Folder
 * creation runs in two steps: MissingFolders collects what is absent, deepest first, and
 * CreateMissing walks that list backwards, so the order of the list matters to everything that
 * takes it. No state is kept between calls.
 */
#include "core/FileSystemUtilities.h"

#include "core/AnsiPath.h"
#include "core/PathText.h"
#include "core/WildcardMatch.h"
#include "platform/ProcessSpawn.h"
#include "platform/UserFolders.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <cstdio>
#include <ctime>
#include <sstream>
#include <system_error>

namespace fs = std::filesystem;

namespace Kve
{
namespace
{

bool IsWildcard(const std::string& text) { return text.find_first_of("*?") != std::string::npos; }

// Entries of `folder` whose names match `pattern`, in name order so that
// listings do not depend on the order the file system keeps. The
// platform's finder takes "*.*" for every name, also names without a dot.
std::vector<fs::directory_entry> MatchingEntries(const fs::path& folder, const std::string& pattern)
{
    const std::string wildcard = pattern == "*.*" ? std::string("*") : pattern;
    std::vector<fs::directory_entry> entries;
    std::error_code ec;
    // A folder that cannot be opened gives an empty list, and an error on the way ends the list
    // early. The entries are gathered before they are returned, so callers may create or delete in
    // the folder while they go through them.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (WildcardMatch(FsPathToAnsi(it->path().filename()), wildcard))
            entries.push_back(*it);
    std::sort(entries.begin(), entries.end());
    return entries;
}

// Follows links, so a link to a folder counts as a folder; callers that must treat links apart ask
// is_symlink as well. An entry that cannot be examined counts as no folder.
bool IsFolderEntry(const fs::directory_entry& entry)
{
    std::error_code ec;
    return entry.is_directory(ec);
}

// The folders between `path` and its nearest existing ancestor, deepest first.
std::vector<fs::path> MissingFolders(const fs::path& path)
{
    std::vector<fs::path> missing;
    std::error_code ec;
    // With only "/x" present, "/x/a/b" gives "/x/a/b", "/x/a". A relative path ends the loop when
    // its parent becomes empty.
    for (fs::path p = path; !p.empty() && !fs::exists(p, ec); p = p.parent_path())
    {
        missing.push_back(p);
        // The root is its own parent, so without this the loop would not end when the root itself
        // cannot be examined.
        if (p == p.parent_path())
            break;
    }
    return missing;
}

// Undoes the last `count` creations. CreateMissing works from the back of the list, so the folders
// made are its last ones: with "a/b/c", "a/b", "a" and a count of 2, removal starts at index 1 and
// takes "a/b", then "a". Each folder is thus empty of the ones made below it, and one that has
// been filled meanwhile stays, since remove does not delete a folder with content.
void RemoveFolders(const std::vector<fs::path>& deepestFirst, std::size_t count)
{
    std::error_code ec;
    for (std::size_t i = deepestFirst.size() - count; i < deepestFirst.size(); ++i)
        fs::remove(deepestFirst[i], ec);
}

// Creates the missing folders top down; on a failure removes the ones just
// made when asked. Returns how many were made, or -1 on failure.
int CreateMissing(const std::vector<fs::path>& deepestFirst, bool undoOnFailure)
{
    std::error_code ec;
    int made = 0;
    for (auto it = deepestFirst.rbegin(); it != deepestFirst.rend(); ++it)
    {
        // create_directory also returns false, without an error, for a folder that is already
        // there. One that appeared since the list was made therefore counts as a failure, and
        // `made` covers only folders of this call, so the undo cannot remove another's.
        if (!fs::create_directory(*it, ec) || ec)
        {
            if (undoOnFailure)
                RemoveFolders(deepestFirst, made);
            return -1;
        }
        ++made;
    }
    return made;
}

// For "Q:/data" only "Q:" is tested; text without a colon in second place has no drive and passes.
bool HasDriveThatIsNoFolder(const std::string& folder)
{
    return folder.size() >= 2 && folder[1] == ':' && !IsDirectory(folder.substr(0, 2));
}

// Replaces each generic bit by its set of file rights and keeps the other bits. None of the
// replacements holds a generic bit, so the order of the tests does not matter. Read and write
// together, 0xC0000000, become 0x12019F.
std::uint32_t MapGenericRights(std::uint32_t access)
{
    if (access & kGenericRead)
        access = (access & ~kGenericRead) | 0x120089;
    if (access & kGenericWrite)
        access = (access & ~kGenericWrite) | 0x120116;
    if (access & kGenericExecute)
        access = (access & ~kGenericExecute) | 0x1200A0;
    if (access & kGenericAll)
        access = (access & ~kGenericAll) | 0x1F01FF;
    return access;
}

// Adds each folder before the ones below it. The pattern applies at every level, so a folder that
// does not match also hides its sub-folders.
void ListSubFoldersInto(std::vector<std::string>& out, const fs::path& folder, const std::string& pattern,
                        bool recursive, bool fullPath)
{
    for (const fs::directory_entry& entry : MatchingEntries(folder, pattern))
    {
        std::error_code ec;
        // Links to folders are left out; one that points back up the tree would make the recursion
        // endless.
        if (!IsFolderEntry(entry) || entry.is_symlink(ec))
            continue;
        out.push_back(FsPathToAnsi(fullPath ? entry.path() : entry.path().filename()));
        if (recursive)
            ListSubFoldersInto(out, entry.path(), pattern, recursive, fullPath);
    }
}

// Copies one level and calls itself for the folders below. Each sub-folder is created in the
// target before its content is copied, as copy_file creates no folders.
bool CopyFolderLevel(const fs::path& source, const fs::path& target, bool recursive, bool stop,
                     std::string& failedPath)
{
    bool ok = true;
    // Only the first failure sets the path; later ones leave it as it is.
    auto fail = [&](const std::string& path) {
        if (ok)
            failedPath = path;
        ok = false;
    };
    for (const fs::directory_entry& entry : MatchingEntries(source, "*"))
    {
        const fs::path to = target / entry.path().filename();
        std::error_code ec;
        // Only links to folders are taken here. A link to a file falls through to copy_file, which
        // follows it and copies the content.
        if (entry.is_symlink(ec) && IsFolderEntry(entry))
        {
            // The link itself is copied: following it could lead back up
            // the tree and never end.
            if (!recursive)
                continue;
            // A link cannot be created over an existing name, so the old entry goes first. Its
            // error is overwritten by the next call, which fails itself if the name is still
            // taken.
            fs::remove(to, ec);
            fs::copy_symlink(entry.path(), to, ec);
            if (ec)
                fail(FsPathToAnsi(entry.path()));
        }
        else if (IsFolderEntry(entry))
        {
            if (!recursive)
                continue;
            // Receives the path that failed further down, so the caller learns of the very file
            // and not just of the folder around it.
            std::string deeper;
            if (!CreateFolderPath(FsPathToAnsi(to)))
                fail(FsPathToAnsi(entry.path()));
            else if (!CopyFolderLevel(entry.path(), to, recursive, stop, deeper))
                fail(deeper);
        }
        else if (!fs::copy_file(entry.path(), to, fs::copy_options::overwrite_existing, ec) || ec)
            fail(FsPathToAnsi(entry.path()));
        // An inner level that stops returns false, which makes the level above fail and stop here
        // in turn.
        if (!ok && stop)
            break;
    }
    return ok;
}

// The path as the trash's info record writes it: percent-encoded bytes.
std::string TrashInfoPath(const fs::path& path)
{
    std::string out;
    // The bytes are taken as unsigned: a negative char is no valid argument for isalnum and would
    // print as more than two hex digits. A space becomes "%20", while "/" stays.
    for (unsigned char c : path.string())
    {
        if (std::isalnum(c) || std::strchr("/-._~", c))
            out += static_cast<char>(c);
        else
        {
            // Room for the percent sign, two digits and the terminator.
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        }
    }
    return out;
}

std::string LocalTimeText()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
    return text;
}

// Claims a name in the trash by creating its info record exclusively, so
// two programs trashing files of the same name never take the same slot.
bool ClaimTrashName(const fs::path& trash, const fs::path& original, std::string& name)
{
    const std::string base = original.filename().string();
    // The first try is the plain name, then a number follows the whole name: "a.txt", "a.txt.2",
    // "a.txt.3".
    for (int n = 1; n < 10000; ++n)
    {
        name = n == 1 ? base : base + "." + std::to_string(n);
        const fs::path info = trash / "info" / (name + ".trashinfo");
        const int fd = ::open(info.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0)
        {
            // Only a taken name is worth another number; any other error, such as a missing
            // folder, ends the search.
            if (errno == EEXIST)
                continue;
            return false;
        }
        const std::string record = "[Trash Info]\nPath=" + TrashInfoPath(original) +
                                   "\nDeletionDate=" + LocalTimeText() + "\n";
        // A short write counts as a failure, and the incomplete record is removed so that the name
        // is free again.
        const bool written = ::write(fd, record.data(), record.size()) == static_cast<ssize_t>(record.size());
        ::close(fd);
        if (written)
            return true;
        ::unlink(info.c_str());
        return false;
    }
    return false;
}

} // namespace

bool DeleteToRecycleBin(const std::string& path)
{
    std::error_code ec;
    // The record must tell where to restore the file to, whatever the current folder is then, so
    // the path is made absolute.
    const fs::path original = fs::absolute(AnsiToFsPath(path), ec).lexically_normal();
    // Looks at the entry itself and not through a link, so a link whose target is gone can still
    // be trashed.
    if (ec || path.empty() || !fs::exists(fs::symlink_status(original, ec)))
        return false;
    const auto dataHome = Platform::KnownFolderPath(Platform::kFolderLocalAppData);
    if (!dataHome)
        return false;
    const fs::path trash = *dataHome / "Trash";
    // Errors here are not tested at once: without these folders the claim or the rename below
    // fails.
    fs::create_directories(trash / "files", ec);
    fs::create_directories(trash / "info", ec);
    std::string name;
    // The name is claimed before the move, so that the target below belongs to this call.
    if (!ClaimTrashName(trash, original, name))
        return false;
    const fs::path target = trash / "files" / name;
    fs::rename(original, target, ec);
    // A rename cannot cross file systems. The content is copied instead, links as links, and the
    // original is removed only after the whole copy succeeded.
    if (ec == std::errc::cross_device_link)
    {
        ec.clear();
        fs::copy(original, target, fs::copy_options::recursive | fs::copy_options::copy_symlinks, ec);
        if (!ec)
            fs::remove_all(original, ec);
    }
    if (ec)
        fs::remove(trash / "info" / (name + ".trashinfo"), ec);
    // Removing the record resets `ec`, so after a failed move it is the original still being there
    // that makes the result false.
    return !ec && !fs::exists(fs::symlink_status(original, ec));
}

bool OpenDocument(const std::string& path)
{
    const fs::path opener = Platform::FindProgramOnSearchPath("xdg-open");
    const fs::path detacher = Platform::FindProgramOnSearchPath("setsid");
    if (opener.empty() || detacher.empty() || path.empty())
        return false;
    // The opener may outlive the call, and the call may be a library's that
    // is unloaded afterwards: setsid hands the opener to a process of its
    // own and ends at once, so nothing (no thread waiting for the opener)
    // is left behind.
    Platform::SpawnOptions options;
    options.arguments = {"setsid", "--fork", opener.string(), AnsiToUtf8(path)};
    const pid_t pid = Platform::SpawnProcess(detacher.string(), options);
    if (pid <= 0)
        return false;
    // The status is that of setsid, so 0 does not tell whether the opener could show the document.
    return Platform::CollectProcess(pid) == 0;
}

bool FileExists(const char* name, const char* folder)
{
    if (!name && !folder)
        return false;
    const fs::path base = folder ? AnsiToFsPath(folder) : fs::path();
    if (!name)
        return !MatchingEntries(base, "*").empty();
    // An absolute name replaces the base, so `folder` then has no effect.
    const fs::path target = base / AnsiToFsPath(name);
    const std::string last = FsPathToAnsi(target.filename());
    std::error_code ec;
    // Without wildcards the entry itself is asked for, so a link counts even when its target is
    // missing.
    if (!IsWildcard(last))
        return fs::exists(fs::symlink_status(target, ec)) && !ec;
    // A bare "*.txt" has no parent path, and an empty path cannot be listed.
    const fs::path parent = target.has_parent_path() ? target.parent_path() : fs::path(".");
    return !MatchingEntries(parent, last).empty();
}

bool IsDirectory(const std::string& path)
{
    std::error_code ec;
    return !path.empty() && fs::is_directory(AnsiToFsPath(path), ec);
}

// Creates a real file instead of reading permission bits, so a file system mounted read-only is
// noticed too.
bool IsFolderReadOnly(const std::string& folder)
{
    if (folder.empty())
        return true;
    const fs::path test = AnsiToFsPath(folder) / "~1BBC170.tmp";
    // A test file left behind by an earlier run is reused, never a link.
    const int fd = ::open(test.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return true;
    ::close(fd);
    return ::unlink(test.c_str()) != 0;
}

bool HasFileAccess(const std::string& path, std::uint32_t& access)
{
    access = MapGenericRights(access);
    int mode = 0;
    // The mapped generic execute right, 0x1200A0, shares bit 0x80 with this mask, so it asks for
    // reading as well as execution.
    if (access & 0x89) // read data, extended attributes or attributes
        mode |= R_OK;
    if (access & 0x116) // write or append data, extended attributes or attributes
        mode |= W_OK;
    if (access & kFileExecute)
        mode |= X_OK;
    const fs::path p = AnsiToFsPath(path);
    // When no tested right is asked for, only existence is checked. The effective user and group
    // count, as they do when a file is opened.
    return !path.empty() && ::faccessat(AT_FDCWD, p.c_str(), mode == 0 ? F_OK : mode, AT_EACCESS) == 0;
}

bool CanOpenFile(const std::string& path, std::uint32_t mode)
{
    int flags = O_CLOEXEC;
    // The two low bits choose the direction; the value 3 is taken as reading.
    switch (mode & 3)
    {
    case kModeWrite: flags |= O_WRONLY; break;
    case kModeReadWrite: flags |= O_RDWR; break;
    default: flags |= O_RDONLY; break;
    }
    // The file is really opened with these flags: kModeCreate leaves a new file behind, and
    // without kModeNoTruncate it empties an existing one.
    if (mode & kModeCreate)
        flags |= O_CREAT | ((mode & kModeNoTruncate) ? 0 : O_TRUNC);
    const fs::path p = AnsiToFsPath(path);
    const int fd = ::open(p.c_str(), flags, 0666);
    if (fd >= 0)
    {
        ::close(fd);
        return true;
    }
    // These errors mean a refusal. Others, such as a missing file, go to the caller as an
    // exception.
    if (errno == EACCES || errno == EPERM || errno == EROFS || errno == ETXTBSY)
        return false;
    throw std::system_error(errno, std::generic_category(), "Cannot open " + path);
}

bool CanCreateFile(const std::string& path)
{
    if (FileExists(path.c_str()))
        return true;
    const fs::path file = AnsiToFsPath(path);
    const std::vector<fs::path> missing = MissingFolders(file.parent_path());
    const int made = CreateMissing(missing, true);
    if (made < 0)
        return false;
    // Exclusive creation makes sure that the file unlinked below is the one made here.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    const bool created = fd >= 0;
    if (created)
    {
        ::close(fd);
        ::unlink(file.c_str());
    }
    // Comes after the unlink, because a folder that still holds the test file would not be
    // removed.
    RemoveFolders(missing, static_cast<std::size_t>(made));
    return created;
}

bool CreateLocalFolderPath(const std::string& folder)
{
    if (IsDirectory(folder))
        return true;
    if (folder.empty() || HasDriveThatIsNoFolder(folder))
        return false;
    // A file standing in the way leaves nothing to create, yet no folder.
    return CreateMissing(MissingFolders(AnsiToFsPath(folder)), false) >= 0 && IsDirectory(folder);
}

bool CreateFolderPath(const std::string& folder) { return CreateLocalFolderPath(folder); }

void DeleteFolderContents(const std::string& folder)
{
    std::error_code ec;
    // remove_all deletes a link and not what it points to. A failure does not keep the remaining
    // entries from being deleted.
    for (const fs::directory_entry& entry : MatchingEntries(AnsiToFsPath(folder), "*"))
        fs::remove_all(entry.path(), ec);
}

bool CopyFolder(const std::string& source, const std::string& target, bool recursive)
{
    // Goes on after errors and drops the path of the first one; callers that need it use
    // CopyFolderEx.
    std::string failed;
    return CopyFolderEx(source, target, recursive, false, failed);
}

bool CopyFolderEx(const std::string& source, const std::string& target, bool recursive, bool stopAtFirstError,
                  std::string& failedPath)
{
    // `failedPath` keeps the caller's text when nothing fails.
    return CopyFolderLevel(AnsiToFsPath(source), AnsiToFsPath(target), recursive, stopAtFirstError, failedPath);
}

bool SetFileReadOnly(const std::string& path, bool readOnly)
{
    const fs::path p = AnsiToFsPath(path);
    struct stat st{};
    if (::stat(p.c_str(), &st) != 0)
        return false;
    // The owner's write bit alone decides.
    const bool isReadOnly = (st.st_mode & S_IWUSR) == 0;
    if (isReadOnly == readOnly)
        return true;
    // Setting takes the write bit from everyone, clearing gives it back to the owner only: 0666
    // becomes 0444, then 0644.
    const mode_t mode = readOnly ? (st.st_mode & ~(S_IWUSR | S_IWGRP | S_IWOTH)) : (st.st_mode | S_IWUSR);
    return ::chmod(p.c_str(), mode & 07777) == 0;
}

bool ClearFileAttributes(const std::string& path, std::uint32_t mask)
{
    const fs::path p = AnsiToFsPath(path);
    struct stat st{};
    // A file that is already writable gives false, unlike in SetFileReadOnly.
    if (!(mask & kFileAttributeReadOnly) || ::stat(p.c_str(), &st) != 0 || (st.st_mode & S_IWUSR))
        return false;
    return ::chmod(p.c_str(), (st.st_mode | S_IWUSR) & 07777) == 0;
}

std::int64_t GetFileSize64(const std::string& path)
{
    const fs::path p = AnsiToFsPath(path);
    struct stat st{};
    if (::stat(p.c_str(), &st) != 0 || S_ISDIR(st.st_mode))
        return -1;
    return static_cast<std::int64_t>(st.st_size);
}

std::string MakeUniqueFileName(const std::string& folder, const std::string& title, const std::string& extension,
                               bool fullPath)
{
    std::string name = title + "." + extension;
    std::string path = JoinPath(folder, name);
    // Folders and links take a name as well as files do. With "a.txt" and "a (1).txt" present, the
    // result is "a (2).txt".
    for (int n = 1; FileExists(path.c_str()); ++n)
    {
        name = title + " (" + std::to_string(n) + ")." + extension;
        path = JoinPath(folder, name);
    }
    return fullPath ? path : name;
}

std::string FindFirstMatchingFile(const std::string& folder, const std::string& pattern)
{
    // The entries come sorted, so the first match is the first by name.
    for (const fs::directory_entry& entry : MatchingEntries(AnsiToFsPath(folder), pattern))
        if (!IsFolderEntry(entry))
            return FsPathToAnsi(entry.path());
    return {};
}

bool ListSubFolders(std::vector<std::string>& out, const std::string& folder, const std::string& pattern,
                    bool recursive, bool fullPath)
{
    out.clear();
    ListSubFoldersInto(out, AnsiToFsPath(folder), pattern, recursive, fullPath);
    return !out.empty();
}

bool ListFilesRecursive(std::vector<std::string>& out, const std::string& folder, const std::string& pattern,
                        bool recursive, bool fullPath)
{
    std::vector<std::string> folders{folder};
    if (recursive)
    {
        std::vector<std::string> below;
        // The sub-folders are listed with "*.*" because `pattern` is meant for the files: "*.txt"
        // would find only folders named that way. Full paths are needed, as each folder is opened
        // again below.
        ListSubFolders(below, folder, "*.*", true, true);
        folders.insert(folders.end(), below.begin(), below.end());
    }
    out.clear();
    for (const std::string& f : folders)
        for (const fs::directory_entry& entry : MatchingEntries(AnsiToFsPath(f), pattern))
            if (!IsFolderEntry(entry))
                out.push_back(FsPathToAnsi(fullPath ? entry.path() : entry.path().filename()));
    return !out.empty();
}

bool GetRelativePath(const std::string& from, const std::string& to, std::string& out)
{
    out.clear();
    if (from.empty() || to.empty())
        return false;
    std::error_code ec;
    // Both paths are compared as text after "." and ".." are resolved, so neither has to exist and
    // links are not followed.
    fs::path base = fs::absolute(AnsiToFsPath(from), ec).lexically_normal();
    const fs::path target = fs::absolute(AnsiToFsPath(to), ec).lexically_normal();
    if (ec)
        return false;
    // From "/p/lay/a.x" the base is "/p/lay", so "/p/img/b.png" becomes "../img/b.png" and
    // "/p/lay/b.png" becomes "./b.png".
    if (!GetFileExtension(from, false).empty())
        base = base.parent_path();
    const fs::path relative = target.lexically_relative(base);
    if (relative.empty())
        return false;
    std::string text = FsPathToAnsi(relative);
    if (text.compare(0, 2, "..") != 0)
        text = "./" + text;
    // A longer result is refused, with `out` still empty from the start.
    if (text.size() > 259)
        return false;
    out = text;
    return true;
}

} // namespace Kve
