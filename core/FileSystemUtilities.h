#pragma once
// Existence and access tests, folder creation, copying, deletion and
// listings over 8-bit "ANSI" paths. Failures come back as false, empty
// text or -1; only CanOpenFile throws, for a failure other than a refused
// access. Name patterns are the platform's wildcards ("*", "?"), matched
// against names without regard to case, "*.*" meaning every name.

#include <cstdint>
#include <string>
#include <vector>

namespace Kve
{

/// Attribute bits of the original platform that have a form here.
enum FileAttribute : std::uint32_t
{
    kFileAttributeReadOnly = 0x1,
};

/// Access rights of `HasFileAccess`: the generic ones and the file rights
/// they stand for.
enum FileAccessRight : std::uint32_t
{
    kFileReadData = 0x1,
    kFileWriteData = 0x2,
    kFileAppendData = 0x4,
    kFileExecute = 0x20,
    kGenericAll = 0x10000000,
    kGenericExecute = 0x20000000,
    kGenericWrite = 0x40000000,
    kGenericRead = 0x80000000,
};

/// Open modes of `CanOpenFile`, as the class library's file class numbers them.
enum FileOpenMode : std::uint32_t
{
    kModeRead = 0x0,
    kModeWrite = 0x1,
    kModeReadWrite = 0x2,
    kModeCreate = 0x1000,
    kModeNoTruncate = 0x2000,
};

/// True when an entry (file or folder) matches `name`, which may hold
/// wildcards in its last element; a relative name is taken inside `folder`
/// when one is given. A null name asks whether the folder has any entry;
/// a null name without a folder is false.
bool FileExists(const char* name, const char* folder = nullptr);
bool IsDirectory(const std::string& path);
/// True when no file can be created and deleted in the folder (also for an
/// empty folder name).
bool IsFolderReadOnly(const std::string& folder);
/// Whether this process may use the file as `access` asks; generic rights
/// are replaced in place by the file rights they map to.
bool HasFileAccess(const std::string& path, std::uint32_t& access);
/// True when the file opens with `mode` (FileOpenMode bits); false when
/// the access is refused; any other failure throws std::system_error.
bool CanOpenFile(const std::string& path, std::uint32_t mode);
/// True when the file exists or could be created: missing folders are made
/// for the test, and everything made is removed again.
bool CanCreateFile(const std::string& path);
/// Creates the folder and its missing parents; false on the first failed
/// creation (folders made so far stay) and when a drive part ("Q:") is no
/// folder.
bool CreateLocalFolderPath(const std::string& folder);
bool CreateFolderPath(const std::string& folder);
/// Deletes everything below the folder; the folder itself stays.
void DeleteFolderContents(const std::string& folder);
/// Moves the file or folder to the user's trash (the desktop's home trash
/// below the local application-data folder, with its ".trashinfo" record),
/// so the user can restore it. True when it was moved.
bool DeleteToRecycleBin(const std::string& path);
/// Hands the file to the desktop's opener ("xdg-open", found on the search
/// path) as one argument; true when the opener was started.
bool OpenDocument(const std::string& path);
bool CopyFolder(const std::string& source, const std::string& target, bool recursive);
/// Copies the files of `source` (and, when recursive, its sub-folders) into
/// the existing folder `target`, replacing files there. True when every
/// step succeeded; `failedPath` receives the source path of the first
/// failure; with `stopAtFirstError` the copy ends there.
bool CopyFolderEx(const std::string& source, const std::string& target, bool recursive, bool stopAtFirstError,
                  std::string& failedPath);
/// Sets or clears the file's write permission; true without a change when
/// it is already as asked; false when the file cannot be read.
bool SetFileReadOnly(const std::string& path, bool readOnly);
/// Clears those of the `mask` attributes the file has; true only when
/// something was changed.
bool ClearFileAttributes(const std::string& path, std::uint32_t mask);
/// The size in bytes; -1 when the file cannot be had.
std::int64_t GetFileSize64(const std::string& path);
/// "title.ext" in `folder`, or "title (n).ext" with the first n from 1 that
/// is free; the full path when asked, else the name.
std::string MakeUniqueFileName(const std::string& folder, const std::string& title, const std::string& extension,
                               bool fullPath);
/// The full path of the first entry of the folder matching `pattern` that
/// is no folder; empty when there is none.
std::string FindFirstMatchingFile(const std::string& folder, const std::string& pattern);
/// Files matching `pattern` in the folder and, when recursive, in all its
/// sub-folders (folder by folder, the order of ListSubFolders). True when
/// the list is not empty.
bool ListFilesRecursive(std::vector<std::string>& out, const std::string& folder, const std::string& pattern,
                        bool recursive, bool fullPath);
/// Sub-folders matching `pattern`, each followed by its own sub-folders
/// when recursive. True when the list is not empty.
bool ListSubFolders(std::vector<std::string>& out, const std::string& folder, const std::string& pattern,
                    bool recursive, bool fullPath);
/// `to` (a file) relative to `from` (a file when it has an extension, else
/// a folder), as "./x" or "../x"; false (and `out` emptied) when there is
/// no such path.
bool GetRelativePath(const std::string& from, const std::string& to, std::string& out);

} // namespace Kve
